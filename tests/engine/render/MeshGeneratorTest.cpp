// The procedural meshes: their bounds match the parameters, every face points the way its
// normal says (clockwise from the front) and outwards on closed shapes, and a filter's mesh()
// copy keeps the shared mesh untouched.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/MeshGenerators.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Puts a table of procedural shapes through two shared checks, one on bounds and one on winding,
// then tests single features of the wheel, the mesh class and the mesh filter directly. A row
// stores a function that builds the shape instead of the shape itself, so a test gets a mesh of
// its own and may recalculate it in place. The expected corners are written out by hand, and the
// centre matters just for rows marked closed.
struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 min, max;
    bool closed;  // convex and closed: every face must point away from the centre
    Vector3 centre;
};

// GoogleTest finds this overload by argument type and prints the row's name in reports instead of
// its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Generators : public ::testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"box", [] { return MeshGenerators::Box({1, 2, 3}); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, true, {}},
    {"cylinder y", [] { return MeshGenerators::Cylinder(0.5f, 2, 16, true); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, {}},
    {"cylinder x flat", [] { return MeshGenerators::Cylinder(0.25f, 1, 12, false, MeshAxis::X); },
     {-0.5f, -0.25f, -0.25f}, {0.5f, 0.25f, 0.25f}, true, {}},
    {"cone z", [] { return MeshGenerators::Cylinder(0.5f, 2, 16, false, MeshAxis::Z, 0.0f); },
     {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}, true, {}},
    {"sphere", [] { return MeshGenerators::Sphere(0.5f, 16, 10, true); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {}},
    {"capsule", [] { return MeshGenerators::Capsule(0.5f, 3, 16); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true, {}},
    {"ramp", [] { return MeshGenerators::Ramp(4, 6, 1.5f); }, {-2, 0, -3}, {2, 1.5f, 3}, true, {0, 0.5f, 0.5f}},
    {"plane", [] { return MeshGenerators::Plane(10, 4, 3); }, {-5, 0, -2}, {5, 0, 2}, false, {}},
    {"loft", [] { return MeshGenerators::Loft({{-1, 0.4f, 0.2f, 1}, {0, 0.6f, 0.4f, 1}, {1, 0.2f, 0.2f, 1}}, 10, 2, false); },
     {-0.3f, 0.8f, -1}, {0.3f, 1.2f, 1}, true, {0, 1, 0}},
    {"wheel", [] { return MeshGenerators::Wheel(0.33f, 0.2f, 24, 5); }, {-0.1f, -0.33f, -0.33f}, {0.1f, 0.33f, 0.33f}, false, {}},
    {"track deck", [] { return MeshGenerators::TrackDeck(20, 8, 0.6f, 0.6f, 1.5f); }, {-4, -0.6f, 0}, {4, 0.05f, 20}, false, {}},
};

TEST_P(Generators, BoundsMatchTheParameters) {
    const Case& c = GetParam();
    auto mesh = c.make();
    ASSERT_GT(mesh->vertexCount(), 0);
    // One normal per vertex, which the winding check relies on when it indexes both arrays alike.
    EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    const Bounds b = mesh->bounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.min()[axis], c.min[axis], 0.02f) << "min axis " << axis;
        EXPECT_NEAR(b.max()[axis], c.max[axis], 0.02f) << "max axis " << axis;
    }
    // The stored bounds are exactly what RecalculateBounds finds.
    const Bounds stored = b;
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->bounds(), stored);
}

// Takes each triangle's direction from its vertex order and compares that with the stored normals,
// and on closed shapes with the direction away from the centre.
TEST_P(Generators, FacesAgreeWithTheirNormalsAndPointOutwards) {
    const Case& c = GetParam();
    auto mesh = c.make();
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const std::vector<int> tris = mesh->triangles();
    ASSERT_EQ(tris.size() % 3, 0u);
    int faces = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 a = v[tris[i]], b = v[tris[i + 1]], d = v[tris[i + 2]];
        // The vertex order decides which way this vector points. Its length is twice the
        // triangle's area, so it nears zero for slivers, which have no usable direction.
        const Vector3 face = Vector3::Cross(b - a, d - a);
        if (face.sqrMagnitude() < 1e-12f) continue;  // pole slivers
        ++faces;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[tris[i + k]].magnitude(), 1.0f, 1e-3f);
        // The sum of the corner normals stands for the whole face, since on smooth shapes a single
        // corner's normal leans away from it.
        const Vector3 avgNormal = n[tris[i]] + n[tris[i + 1]] + n[tris[i + 2]];
        ASSERT_GT(Vector3::Dot(face, avgNormal), 0.0f) << c.name << ": triangle " << i / 3 << " is wound against its normals";
        if (c.closed) {
            const Vector3 mid = (a + b + d) / 3.0f;
            // On a convex shape the line from an inner point to the face's middle runs outwards,
            // so a negative product means the face looks in. The small slack absorbs rounding.
            ASSERT_GT(Vector3::Dot(face.normalized(), mid - c.centre), -1e-4f) << c.name << ": triangle " << i / 3 << " faces inwards";
        }
    }
    // Without this a mesh made entirely of slivers would pass, as the loop would skip all of it.
    EXPECT_GT(faces, 0);
}

// Runs both checks above on all eleven rows, 22 tests in total; a new shape needs just a new row.
INSTANTIATE_TEST_SUITE_P(Mesh, Generators, ::testing::ValuesIn(kCases));

TEST(MeshGenerators, AreDeterministic) {
    auto a = MeshGenerators::Wheel(0.3f, 0.15f, 20, 6), b = MeshGenerators::Wheel(0.3f, 0.15f, 20, 6);
    // Must stop on a mismatch, because the loop indexes b by a's count.
    ASSERT_EQ(a->vertexCount(), b->vertexCount());
    for (int i = 0; i < a->vertexCount(); ++i) ASSERT_EQ(a->vertices()[i], b->vertices()[i]);
    EXPECT_EQ(a->triangles(), b->triangles());
}

TEST(MeshGenerators, WheelHasTyreAndRimSubMeshes) {
    auto wheel = MeshGenerators::Wheel(0.33f, 0.2f, 24, 5);
    ASSERT_EQ(wheel->subMeshCount(), 2);
    // The tyre holds the outermost points; the rim stays inside it.
    float tyre = 0, rim = 0;
    for (int s = 0; s < 2; ++s) {
        for (int i : wheel->GetTriangles(s)) {
            const Vector3 p = wheel->vertices()[i];
            // The wheel's axle lies along x, so the distance from it comes from y and z alone.
            const float r = std::sqrt(p.y * p.y + p.z * p.z);
            (s == 0 ? tyre : rim) = std::max(s == 0 ? tyre : rim, r);
        }
    }
    EXPECT_NEAR(tyre, 0.33f, 1e-3f);
    // The limit is 0.231, well inside the tyre's 0.33.
    EXPECT_LT(rim, 0.33f * 0.7f);
}

TEST(Mesh, RecalculateNormalsAfterEditingVertices) {
    // One quad in the x-y plane, clockwise seen from -z, so it faces -z.
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    m.setTriangles({0, 1, 2, 0, 2, 3});
    // The version has to grow when the mesh changes in place, since its address stays the same.
    const uint64_t before = m.version();
    m.RecalculateNormals();
    for (const auto& n : m.normals()) EXPECT_EQ(n, Vector3::back);
    EXPECT_GT(m.version(), before);
    // Dent one corner forward: the bounds follow once recalculated.
    auto v = m.vertices();
    // v is a copy, so the dent reaches the mesh through setVertices. The corner (1, 1, 0) becomes
    // (1, 1, 0.5), which is the new maximum.
    v[2].z = 0.5f;
    m.setVertices(v);
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds().max(), Vector3(1, 1, 0.5f));
}

class MeshFilters : public testing_support::EngineTest {};

TEST_F(MeshFilters, MeshIsACopyMadeOnFirstAccess) {
    auto shared = MeshGenerators::Box(Vector3::one);
    auto* a = GameObject::Create("A")->AddComponent<MeshFilter>();
    auto* b = GameObject::Create("B")->AddComponent<MeshFilter>();
    a->setSharedMesh(shared);
    b->setSharedMesh(shared);
    const std::shared_ptr<Mesh> own = a->mesh();
    EXPECT_NE(own.get(), shared.get());
    EXPECT_EQ(a->mesh().get(), own.get());  // the same copy from then on
    // After the first access the filter's shared mesh is its private copy as well, so both getters
    // agree.
    EXPECT_EQ(a->sharedMesh().get(), own.get());
    auto v = own->vertices();
    v[0] = {9, 9, 9};
    own->setVertices(v);
    // The edit to A's copy must not show in the mesh that B still uses.
    EXPECT_NE(shared->vertices()[0], Vector3(9, 9, 9));
    EXPECT_EQ(b->sharedMesh().get(), shared.get());
    // A copy of the object starts from the same mesh but makes its own on write access.
    GameObject* copy = Instantiate(&a->gameObject());
    auto* cf = copy->GetComponent<MeshFilter>();
    EXPECT_EQ(cf->sharedMesh().get(), own.get());
    EXPECT_NE(cf->mesh().get(), own.get());
}

}  // namespace

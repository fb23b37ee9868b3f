// Ray casts, sphere casts and overlaps: masks, triggers, order, and triangle meshes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsQuery.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Queries = PhysicsTest;

// Three walls along +z: a plain one at 5, a trigger at 10 (layer Zone), a body at 15 (Vehicle).
class Walls : public PhysicsTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the walls are created in the engine it prepares.
        PhysicsTest::SetUp();
        auto wall = [](const char* name, float z, int layer) {
            GameObject* go = GameObject::Create(name);
            go->transform().setPosition(Vector3(0, 0, z));
            go->setLayer(layer);
            // Walls are 1 m thick, so their near faces lie half a metre before their centres, at z
            // = 4.5, 9.5 and 14.5.
            go->AddComponent<BoxCollider>()->setSize(Vector3(4, 4, 1));
            return go;
        };
        plain = wall("Plain", 5, 0);
        zone = wall("Zone", 10, LayerMask::NameToLayer("Zone"));
        zone->GetComponent<Collider>()->setIsTrigger(true);
        body = wall("Body", 15, LayerMask::NameToLayer("Vehicle"));
        // Kinematic, so that gravity does not pull it out of the rays' path in a test that runs
        // frames.
        body->AddComponent<Rigidbody>()->setIsKinematic(true);
    }
    GameObject* plain = nullptr;
    GameObject* zone = nullptr;
    GameObject* body = nullptr;
};

// No frame runs between building the walls and casting, so the test also relies on queries seeing
// newly created colliders.
TEST_F(Walls, FirstHitHonoursMaskDistanceAndTriggers) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Plain");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // Plain has a collider but no body, so the hit carries a null rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);

    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // nullptr: no hit
    };
    // Clears bit 0, the layer SetUp gives to Plain, and leaves the other 31 set.
    const uint32_t notPlain = ~1u;
    const uint32_t vehicleOnly = 1u << LayerMask::NameToLayer("Vehicle");
    const Case cases[] = {
        {notPlain, QueryTriggerInteraction::Collide, "Zone"},
        {notPlain, QueryTriggerInteraction::Ignore, "Body"},
        {notPlain, QueryTriggerInteraction::UseGlobal, "Zone"},  // triggers count by default
        {vehicleOnly, QueryTriggerInteraction::Collide, "Body"},
        {0u, QueryTriggerInteraction::Collide, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit h;
        const bool found = Physics::Raycast(Vector3::zero, Vector3::forward, h, Physics::Infinity, c.mask, c.triggers);
        // A miss leaves no collider to look at, so the case ends here before `h` is read.
        if (!c.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found) << c.expected;
        EXPECT_EQ(h.collider->gameObject().name(), c.expected);
    }
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, h, 20.0f, vehicleOnly));
    EXPECT_EQ(h.rigidbody, body->GetComponent<Rigidbody>());
    // The ray ends half a metre short of Plain's face at 4.5.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 4.0f));  // too short
    // The next cast names no trigger setting and so follows this global: the mask that met Zone in
    // the table now reaches Body.
    Physics::setQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, h, Physics::Infinity, notPlain));
    EXPECT_EQ(h.collider->gameObject().name(), "Body");
}

TEST_F(Walls, AllHitsComeNearestFirstAndSphereCastsFindTheFirstTouch) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll(Vector3::zero, Vector3::forward);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Plain");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Zone");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Body");

    RaycastHit hit;
    // Beside the plain wall (its edge at x = 2), a thin ray misses and a fat sphere touches.
    EXPECT_FALSE(Physics::Raycast(Vector3(2.3f, 0, 0), Vector3::forward, hit, 8.0f));
    // The centre line passes 0.3 m outside the wall's edge, and a radius of 0.5 overlaps it by
    // 0.2. The 8 m limit keeps the sphere's front at 8.5, short of Zone at 9.5.
    ASSERT_TRUE(Physics::SphereCast(Vector3(2.3f, 0, 0), 0.5f, Vector3::forward, hit, 8.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Plain");

    // The sphere spans z = 5.3 to 9.7, so it reaches 0.2 m into Plain, which ends at 5.5, and 0.2
    // m into Zone, which starts at 9.5. With triggers ignored, Plain alone is left.
    const std::vector<Collider*> near = Physics::OverlapSphere(Vector3(0, 0, 7.5f), 2.2f);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 7.5f), 2.2f, LayerMask::Everything,
                                     QueryTriggerInteraction::Ignore).size(), 1u);
}

// `size` is the half width: Quad(10, 0) is 20 m across. Both triangles are wound to face up, and
// their shared edge is the diagonal on which x equals z.
std::shared_ptr<TriangleMesh> Quad(float size, float height) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-size, height, -size}, {size, height, -size}, {size, height, size}, {-size, height, size}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

TEST_F(Queries, TriangleMeshIsHitAndRebuiltWhenItsMeshIsReplaced) {
    GameObject* ground = GameObject::Create("Ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->setSharedMesh(Quad(10, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 2), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // The same ray is cast again with no frame in between, so the new surface at y = 2 has to be
    // in place by the next query.
    mesh->setSharedMesh(Quad(10, 2));
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 2), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);

    // A box slides across the seam between the two triangles without jumping.
    mesh->setSharedMesh(Quad(10, 0));
    mesh->setMaterial({0.0f, 0.0f, 0.0f});
    GameObject* box = Box(Vector3(-3, 0.5f, -3));
    box->GetComponent<Collider>()->setMaterial({0.0f, 0.0f, 0.0f});
    // Lets the box settle first. The hook is added afterwards, so the height it records belongs to
    // the slide and not to the landing.
    Seconds(0.5f);
    // Equal speeds in x and z take the box along the diagonal it starts on, with the seam under it
    // all the way. Unhindered it would go from x = -3 to 3 in 1.5 s.
    box->GetComponent<Rigidbody>()->setVelocity(Vector3(4, 0, 4));
    float highest = 0.0f;
    // Height is sampled in every fixed step because a hop could be over by the end. The callback
    // refers to locals of this test, so they must outlive the frames that run it.
    box->AddComponent<StepHook>()->onStep = [&] { highest = std::max(highest, box->transform().position().y); };
    Seconds(1.5f);
    EXPECT_GT(box->transform().position().x, 1.0f);
    // The box rests with its centre at 0.5, which leaves 2 cm for a hop.
    EXPECT_LT(highest, 0.52f);
}

// The wheels' sphere sweep meets boxes through its own face, edge and corner maths. Checked
// against the exact distance to the box: touching where it stops, clear of it everywhere before,
// and clear along the whole way when it reports no hit.
TEST_F(Queries, SphereSweepAgainstBoxesStopsAtTheFirstTouch) {
    // A fixed seed repeats the same sweeps on every run. Standard libraries may map the
    // generator's output to floats differently, so another platform can draw other sweeps.
    std::mt19937 random(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    const Vector3 half(uniform(0.3f, 3.0f), uniform(0.1f, 1.0f), uniform(0.5f, 4.0f));
    const Vector3 centre(1, 2, -1);
    const Quaternion rot = Quaternion::Euler(uniform(-40, 40), uniform(0, 360), uniform(-40, 40));
    GameObject* go = GameObject::Create("Block");
    go->transform().SetPositionAndRotation(centre, rot);
    go->AddComponent<BoxCollider>()->setSize(half * 2.0f);
    // The sweeps below are handed the Bullet world directly instead of going through Physics, so a
    // frame is run once the block is placed.
    Steps(1);
    const Quaternion inv = Quaternion::Inverse(rot);
    // Turns p into the box's own axes and measures how far it sticks out past the half extent on
    // each. An excess of (3, 4, 0) gives 5, and a point inside gives 0. Turning and moving keep
    // lengths, so the result holds in world space.
    auto distance = [&](const Vector3& p) {  // from p to the solid box
        const Vector3 l = inv * (p - centre);
        const Vector3 out(std::max(std::fabs(l.x) - half.x, 0.0f), std::max(std::fabs(l.y) - half.y, 0.0f),
                          std::max(std::fabs(l.z) - half.z, 0.0f));
        return out.magnitude();
    };
    int hits = 0, misses = 0, offFace = 0;
    for (int i = 0; i < 400; ++i) {
        const float r = uniform(0.05f, 0.6f);
        // Aim near the box's corners and edges as often as at its faces.
        const Vector3 aimLocal(uniform(-1.2f, 1.2f) * half.x, uniform(-1.2f, 1.2f) * half.y, uniform(-1.2f, 1.2f) * half.z);
        const Vector3 aim = centre + rot * aimLocal;
        const Vector3 dir = Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        const Vector3 from = aim - dir * uniform(2.0f, 9.0f);
        // Starts that touch the box, or come within 1 cm of it, have no free path to check. They
        // are dropped and count as neither hit nor miss.
        if (distance(from) < r + 0.01f) continue;
        // The length is drawn apart from the distance to the aim point, so a sweep may end well
        // short of it. Together with near passes this supplies the misses.
        const Vector3 to = from + dir * uniform(1.0f, 12.0f);
        RaycastHit hit;
        float fraction = 1.0f;
        const bool found = engine::detail::SweepSphereFirst(PhysicsWorld::Get().bullet(), r, bt::ToBt(from), bt::ToBt(to),
                                                            engine::detail::QueryFilter{}, hit, fraction);
        const float len = (to - from).magnitude();
        // `fraction` is a share of the way from `from` to `to`: 0.25 of an 8 m sweep stops after 2
        // m. Without a hit the whole length must be clear.
        const float stop = found ? fraction * len : len;
        for (int k = 0; k < 300; ++k) {
            // Samples run from the start to 299/300 of the way. The stop itself is left out, as
            // the distance there should equal r, which is checked after the loop.
            const float t = stop * static_cast<float>(k) / 300.0f;
            ASSERT_GT(distance(from + dir * t), r - 2e-4f) << "sweep " << i << " passes into the box at " << t;
        }
        if (!found) {
            ++misses;
            continue;
        }
        ++hits;
        const Vector3 centreAtHit = from + dir * stop;
        EXPECT_NEAR(distance(centreAtHit), r, 2e-4f) << "sweep " << i;
        EXPECT_NEAR(hit.distance, stop, 1e-4f);
        EXPECT_NEAR(distance(hit.point), 0.0f, 2e-4f) << "sweep " << i;
        // Going from the contact along the normal by one radius must lead back to the sphere's
        // centre. This fails if the normal points into the box, is not of unit length or belongs
        // to another feature.
        EXPECT_NEAR((hit.point + hit.normal * r - centreAtHit).magnitude(), 0.0f, 1e-3f) << "sweep " << i;
        const Vector3 l = inv * (hit.point - centre);
        // Counts the axes on which the contact lies at the half extent: one means a face, two an
        // edge, three a corner.
        const int onFaces = (std::fabs(std::fabs(l.x) - half.x) < 1e-3f) + (std::fabs(std::fabs(l.y) - half.y) < 1e-3f) +
                            (std::fabs(std::fabs(l.z) - half.z) < 1e-3f);
        offFace += onFaces >= 2 ? 1 : 0;
    }
    // Without these floors the test could pass on sweeps that never reached the contact checks.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 50);
    EXPECT_GT(offFace, 20);  // edges and corners were met, not only faces
}

// Distance from p to the triangle abc (the closest point on it, by region).
float TriangleDistance(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return (p - a).magnitude();
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return (p - b).magnitude();
    // vc has the sign of c's weight, so zero or less puts p on the outer side of ab. The nearest
    // point then lies d1 / (d1 - d3) along that edge: d1 = 1 and d3 = -3 give a quarter of the
    // way.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return (p - (a + ab * (d1 / (d1 - d3)))).magnitude();
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return (p - c).magnitude();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return (p - (a + ac * (d2 / (d2 - d6)))).magnitude();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).magnitude();
    }
    // Inside, the three values scaled to sum to 1 are the weights of a, b and c. Weight a is
    // implied by starting from a, and the result is the height of p above the plane.
    const float denom = 1.0f / (va + vb + vc);
    return (p - (a + ab * (vb * denom) + ac * (vc * denom))).magnitude();
}

// The same for triangle meshes, met from either side: a handful of tilted triangles wound both
// ways, in a turned and moved mesh.
TEST_F(Queries, SphereSweepAgainstTriangleMeshesStopsAtTheFirstTouch) {
    std::mt19937 random(11);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    auto mesh = std::make_shared<TriangleMesh>();
    for (int i = 0; i < 8; ++i) {
        const Vector3 c(uniform(-4, 4), uniform(-1, 1), uniform(-4, 4));
        // Corners are scattered freely around c, so some triangles face up and others down. No
        // vertex is shared between them.
        for (int k = 0; k < 3; ++k) mesh->vertices.push_back(c + Vector3(uniform(-2, 2), uniform(-0.8f, 0.8f), uniform(-2, 2)));
        const int b = 3 * i;
        mesh->indices.insert(mesh->indices.end(), {b, b + 1, b + 2});
    }
    const Vector3 place(3, 1, -2);
    const Quaternion rot = Quaternion::Euler(10, 35, -5);
    GameObject* go = GameObject::Create("Shards");
    go->transform().SetPositionAndRotation(place, rot);
    go->AddComponent<MeshCollider>()->setSharedMesh(mesh);
    Steps(1);
    // Brute force over the mesh in its own space, with nothing borrowed from the sweep under test.
    // The mesh is turned and moved but not scaled, so local distances equal world ones.
    auto distance = [&](const Vector3& p) {
        const Vector3 l = Quaternion::Inverse(rot) * (p - place);
        float best = 1e9f;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            best = std::min(best, TriangleDistance(l, mesh->vertices[mesh->indices[i]], mesh->vertices[mesh->indices[i + 1]],
                                                   mesh->vertices[mesh->indices[i + 2]]));
        }
        return best;
    };
    int hits = 0, misses = 0;
    for (int i = 0; i < 600; ++i) {
        const float r = uniform(0.05f, 0.6f);
        const Vector3 aim = place + Vector3(uniform(-5, 5), uniform(-2, 2), uniform(-5, 5));
        const Vector3 dir = Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        const Vector3 from = aim - dir * uniform(1.0f, 6.0f);
        if (distance(from) < r + 0.01f) continue;
        const Vector3 to = from + dir * uniform(1.0f, 10.0f);
        RaycastHit hit;
        float fraction = 1.0f;
        const bool found = engine::detail::SweepSphereFirst(PhysicsWorld::Get().bullet(), r, bt::ToBt(from), bt::ToBt(to),
                                                            engine::detail::QueryFilter{}, hit, fraction);
        const float len = (to - from).magnitude();
        const float stop = found ? fraction * len : len;
        // A triangle has no inside, so a sphere that went through shows up only while it overlaps.
        // Samples are at most 10 m / 300, about 3.3 cm, apart, while even the smallest radius of 5
        // cm overlaps over 10 cm of travel.
        for (int k = 0; k < 300; ++k) {
            const float t = stop * static_cast<float>(k) / 300.0f;
            ASSERT_GT(distance(from + dir * t), r - 2e-4f) << "sweep " << i << " passes into the mesh at " << t;
        }
        if (!found) {
            ++misses;
            continue;
        }
        ++hits;
        const Vector3 centreAtHit = from + dir * stop;
        EXPECT_NEAR(distance(centreAtHit), r, 2e-4f) << "sweep " << i;
        EXPECT_NEAR(distance(hit.point), 0.0f, 2e-4f) << "sweep " << i;
        // The normal has to point to the side the sphere came from, whichever way the triangle is
        // wound.
        EXPECT_NEAR((hit.point + hit.normal * r - centreAtHit).magnitude(), 0.0f, 1e-3f) << "sweep " << i;
    }
    EXPECT_GT(hits, 60) << "misses " << misses;  // both outcomes are met often
    EXPECT_GT(misses, 60) << "hits " << hits;
}

// A bumpy grid of 1 m cells, `size` m square, centred on the origin.
std::shared_ptr<TriangleMesh> Bumps(int size, float phase) {
    auto mesh = std::make_shared<TriangleMesh>();
    for (int i = 0; i <= size; ++i) {
        for (int j = 0; j <= size; ++j) {
            const float x = static_cast<float>(i) - 0.5f * static_cast<float>(size);
            const float z = static_cast<float>(j) - 0.5f * static_cast<float>(size);
            mesh->vertices.emplace_back(x, 0.3f * std::sin(0.9f * x + phase) * std::cos(0.7f * z), z);
        }
    }
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            // Vertices are stored in runs along z, so b is the next one in z and c the next in x.
            // With size 24, i = 1 and j = 2 they are 27, 28, 52 and 53. Both triangles face up.
            const int a = i * (size + 1) + j, b = a + 1, c = a + size + 1, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

// Wheel-like sweeps down onto a mesh along a path answer the same with the triangles a cache
// keeps as from the mesh itself: while riding, after the mesh is moved, and after it is
// replaced by another.
TEST_F(Queries, CachedMeshSweepsAnswerAsTheMeshItself) {
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshCollider>()->setSharedMesh(Bumps(24, 0.0f));
    Steps(1);
    // One cache serves all three stages and is not cleared by the test. It has to notice the moved
    // and the replaced ground from what Prepare is told.
    engine::detail::SweepCache cache;
    int compared = 0;
    float firstFraction = -1.0f;  // of the stage's first sweep: the ground changed under the cache
    auto ride = [&](const char* stage) {
        firstFraction = -1.0f;
        for (int k = 0; k < 120; ++k) {
            // Runs from z = -10 to about 9, weaving 2 m to either side, which stays on the 24 m
            // grid.
            const float z = -10.0f + 0.16f * static_cast<float>(k);
            const float x = 2.0f * std::sin(0.2f * static_cast<float>(k));
            // With radius 0.3 the sphere starts with its underside at 0.7, above the highest bump,
            // and ends with it at -1.1, below the lowest.
            const btVector3 from(x, 1.0f, z), to(x, -0.8f, z);
            // Comes before each cached sweep with the current shape epoch. The vector is eight
            // steps of the ride, 1.28 m along z.
            cache.Prepare(PhysicsWorld::shapeEpoch(), btVector3(0, 0, 8 * 0.16f));
            RaycastHit plain, cached;
            float plainFraction = 1.0f, cachedFraction = 1.0f;
            const engine::detail::QueryFilter filter;
            // The same sweep without a cache is the reference, and the one after it differs only
            // in passing the cache.
            const bool a = engine::detail::SweepSphereFirst(PhysicsWorld::Get().bullet(), 0.3f, from, to, filter, plain,
                                                            plainFraction);
            const bool b = engine::detail::SweepSphereFirst(PhysicsWorld::Get().bullet(), 0.3f, from, to, filter, cached,
                                                            cachedFraction, &cache);
            // A failed ASSERT returns from the lambda alone, so the later stages still run.
            ASSERT_EQ(a, b) << stage << " sweep " << k;
            if (!a) continue;
            ++compared;
            if (firstFraction < 0.0f) firstFraction = plainFraction;
            EXPECT_NEAR(cachedFraction, plainFraction, 1e-6f) << stage << " sweep " << k;
            EXPECT_NEAR((cached.point - plain.point).magnitude(), 0.0f, 1e-5f) << stage << " sweep " << k;
            EXPECT_NEAR((cached.normal - plain.normal).magnitude(), 0.0f, 1e-5f) << stage << " sweep " << k;
        }
    };
    ride("first");
    const float first = firstFraction;
    ground->transform().setPosition(Vector3(0.4f, -0.25f, 0.7f));
    Steps(1);
    ride("moved");
    const float moved = firstFraction;
    // A stage's first sweep has the same end points every time, so a changed fraction means
    // changed ground. This proves that the move mattered, and that stale triangles would have been
    // noticed.
    EXPECT_GT(std::fabs(moved - first), 0.05f);
    // The old ground goes first, or the sweeps would meet both. The new mesh has the same number
    // of vertices and triangles and differs in heights alone.
    Object::DestroyImmediate(ground);
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<MeshCollider>()->setSharedMesh(Bumps(24, 1.3f));
    Steps(1);
    ride("replaced");
    EXPECT_GT(std::fabs(firstFraction - moved), 0.01f);
    // The three rides make 360 sweeps, and nearly all must hit for the comparison to mean much.
    EXPECT_GT(compared, 300);
}

// Loose shards: tilted triangles 1.5 m apart with gaps between them, so every edge and corner is
// a border that only its own triangle answers for.
std::shared_ptr<TriangleMesh> Shards(int size) {
    auto mesh = std::make_shared<TriangleMesh>();
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const float x = 1.5f * (static_cast<float>(i) - 0.5f * static_cast<float>(size));
            const float z = 1.5f * (static_cast<float>(j) - 0.5f * static_cast<float>(size));
            const float tilt = 0.4f * std::sin(1.7f * static_cast<float>(i * size + j));
            const int first = static_cast<int>(mesh->vertices.size());
            mesh->vertices.emplace_back(x, 0.0f, z);
            mesh->vertices.emplace_back(x + 1.1f, tilt, z + 0.2f);
            mesh->vertices.emplace_back(x + 0.3f, 0.5f - tilt, z + 1.0f);
            mesh->indices.insert(mesh->indices.end(), {first, first + 1, first + 2});
        }
    }
    return mesh;
}

// Sweeps in every direction (steep, shallow, grazing), of several radii, wandering over rolling
// ground and loose shards so the cache's triangles are reused and refilled: the cached answer is the
// mesh's own, face, edge and corner contacts alike, and so is a miss. Sweeps that start touching
// meet several triangles at once: the same one of them answers.
TEST_F(Queries, CachedSweepsInAnyDirectionAnswerAsTheMeshItself) {
    // The low bit picks the ground and the upper half the start height: 0 is bumps, 1 shards, 2
    // bumps touching, 3 shards touching.
    for (const int stage : {0, 1, 2, 3}) {
        const bool sharp = stage % 2 == 1, touching = stage >= 2;
        SCOPED_TRACE(std::string(sharp ? "shards" : "bumps") + (touching ? ", touching" : ""));
        GameObject* ground = GameObject::Create("Ground");
        ground->AddComponent<MeshCollider>()->setSharedMesh(sharp ? Shards(16) : Bumps(24, 0.4f));
        Steps(1);
        engine::detail::SweepCache cache;
        // Seeded anew in each stage, so all four follow the same drift across the ground.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        btVector3 at(0, 1.2f, 0);
        int hits = 0, misses = 0;
        for (int k = 0; k < 600; ++k) {
            // Moves at most 0.3 m along each axis, so one sweep lies near the last and can reuse
            // its triangles.
            at += btVector3(0.3f * unit(random), 0.0f, 0.3f * unit(random));
            // Touching starts lie at 0.2 to 0.8 m, among the heights of the ground, and the others
            // at 1.2 to 1.8 m.
            at.setY(touching ? 0.5f + 0.3f * unit(random) : 1.5f + 0.3f * unit(random));  // clear: no contact at the start
            // The vertical part lies between -2.2 and -0.2, so sweeps head downwards, some steeply
            // and some nearly level, and the vector is never too short to normalise.
            btVector3 dir(unit(random), -1.2f + unit(random), unit(random));
            dir.normalize();
            const float radius = 0.3f + 0.2f * unit(random);
            const btVector3 from = at, to = at + dir * (1.6f + 0.8f * unit(random));
            // Prepare gets three times the sweep's own vector, which changes direction and length
            // from one sweep to the next.
            cache.Prepare(PhysicsWorld::shapeEpoch(), (to - from) * 3.0f);
            RaycastHit plain, cached;
            float plainFraction = 1.0f, cachedFraction = 1.0f;
            const engine::detail::QueryFilter filter;
            const bool a = engine::detail::SweepSphereFirst(PhysicsWorld::Get().bullet(), radius, from, to, filter, plain,
                                                            plainFraction);
            const bool b = engine::detail::SweepSphereFirst(PhysicsWorld::Get().bullet(), radius, from, to, filter, cached,
                                                            cachedFraction, &cache);
            ASSERT_EQ(a, b) << "sweep " << k;
            if (!a) {
                ++misses;
                continue;
            }
            ++hits;
            EXPECT_NEAR(cachedFraction, plainFraction, 1e-6f) << "sweep " << k;
            EXPECT_NEAR((cached.point - plain.point).magnitude(), 0.0f, 1e-5f) << "sweep " << k << " at " << plainFraction;
            EXPECT_NEAR((cached.normal - plain.normal).magnitude(), 0.0f, 1e-5f) << "sweep " << k;
        }
        EXPECT_GT(hits, 200);
        // Starting in contact leaves few misses to expect, so they are demanded only of the clear
        // stages.
        if (!touching) {
            EXPECT_GT(misses, 20);
        }
        // Removes this ground before the next stage builds its own at the same place, where sweeps
        // would otherwise meet both.
        Object::DestroyImmediate(ground);
        Steps(1);
    }
}

TEST_F(Queries, MeshSourceHookSuppliesTheMeshOfTheObject) {
    // The source is asked with the object itself and answers by name. Hill is never given a mesh
    // directly, so a hit at y = 1 can come only from here.
    MeshCollider::SetMeshSource([](const GameObject& go) -> std::shared_ptr<const TriangleMesh> {
        return go.name() == "Hill" ? Quad(5, 1) : nullptr;
    });
    GameObject::Create("Hill")->AddComponent<MeshCollider>();
    RaycastHit hit;
    // EXPECT rather than ASSERT: leaving the test early would skip the reset at its end.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    // The source is static and would outlive this test, supplying meshes to colliders in later
    // ones.
    MeshCollider::SetMeshSource(nullptr);
}

}  // namespace
}  // namespace physics_test

// The vehicle damage controller on a small hand-made body: which contacts count, how hard a blow
// is, how dents fall off with distance, what parts take, and repair at once and smoothly.
#include <cmath>

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshGenerators.h"
#include "game/vehicledamage/DetachableObject.h"
#include "tests/game/damage/DamageFixture.h"

namespace damage_tests {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::DamageData;
using game::DamageableObject;
using game::VehicleDamageController;

// The front of the body, where the tests hit it; the centre of its meshes lies behind, on the z axis.
const Vector3 P(0, 0, 1);
// Contacts carry this normal, and blows along it count as head on. Reversing it would turn the
// blows of these tests into ones that point out of the body.
const Vector3 Into(0, 0, -1);  // the contact normal there, and the way into the body

// The tests hand made-up contacts straight to the controller, so speed, angle and impulse are
// exact. The probe sits at the contact point and loses blow speed x strength, which gives the
// recurring figure 10 x 0.6 = 6. `probe` follows the vehicle built last, while `seen` runs on
// across vehicles until cleared.
class ControllerTest : public DamageTest {
protected:
    // Six points around the origin: the body's centre stays there.
    static std::shared_ptr<engine::Mesh> Shell() {
        return PointsMesh({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}});
    }
    template <typename T = DamageableObject>
    T* Part(GameObject* parent, const char* name, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        go->transform().setLocalPosition(at);
        return go->AddComponent<T>();
    }
    // A body with its shell and a damageable probe sitting at P (its centre is its pivot).
    VehicleDamageController* WithProbe(const std::function<void(GameObject*, VehicleDamageController&)>& more = {}) {
        return Vehicle([&](GameObject* r, VehicleDamageController& dc) {
            MeshChild(r, "Shell", Vector3::zero, Shell());
            probe = Part(r, "Probe", P);
            // Runs with the shell and probe already in place and before Vehicle returns, so extra
            // parts and controller settings are there from the start.
            if (more) more(r, dc);
        });
    }
    // A contact start (or a step of a lasting contact) at P; `speed` toward the other side
    // along -Into, so the blow meets the front squarely and points at the centre.
    void Hit(VehicleDamageController& dc, const Vector3& relativeVelocity, bool stay = false,
             const Vector3& impulse = Vector3::zero, engine::Rigidbody* other = nullptr, int points = 1) {
        // Several points are copies of P, so each has the same strength and differences come from
        // how the controller shares them out.
        dc.OnCollision(Contact(std::vector<Vector3>(static_cast<size_t>(points), P), Into, relativeVelocity, impulse, other), stay);
    }
    // Relative velocity points against the blow: Head(10) is (0, 0, 10), and the blow it stands
    // for runs along -z into the body.
    static Vector3 Head(float speed) { return -Into * speed; }
    int Records(VehicleDamageController& dc) {
        // Must be called before the first hit, as records applied earlier are not seen.
        dc.OnDamageAction.Add([this](const DamageData& d) { seen.push_back(d); });
        return 0;
    }
    DamageableObject* probe = nullptr;
    std::vector<DamageData> seen;
};

TEST_F(ControllerTest, WhichContactsCountAndWhenTheyApply) {
    struct Case {
        const char* name;
        float speed;       // m/s, head on
        float impulse;     // N s, pushing into the body
        bool stay;
        int atOnce;        // records applied in the same call
        int afterAStep;    // records applied by the next physics step
    };
    // The threshold is 1. An impulse of 1500 N s is taken as 1.5 and passes it although the speed
    // of 0.5 does not, but a contact start looks at speed alone.
    const Case cases[] = {
        {"a start below 1 m/s is ignored", 0.9f, 0, false, 0, 0},
        {"a start above it applies at once", 1.1f, 0, false, 1, 1},
        {"a stay waits for the next step", 1.1f, 0, true, 0, 1},
        {"a stay counts its impulse", 0.5f, 1500, true, 0, 1},
        {"a start does not", 0.5f, 1500, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        VehicleDamageController* dc = WithProbe();
        Records(*dc);
        Hit(*dc, Head(c.speed), c.stay, Into * c.impulse);
        EXPECT_EQ(static_cast<int>(seen.size()), c.atOnce);
        Frames(1);
        // The count is a running total: a start applied at once must still stand at 1 after the
        // step, which shows it was not queued a second time.
        EXPECT_EQ(static_cast<int>(seen.size()), c.afterAStep);
        EXPECT_TRUE(dc->DamageQueue.empty());
    }
}

TEST_F(ControllerTest, StrengthComesFromHowSquarelyTheBlowMeetsTheSurfaceAndAimsAtTheCentre) {
    struct Case {
        const char* name;
        float degrees;  // between the blow and the way into the body
        float damage;   // the probe at the point: strength x speed
    };
    // The figures fit 0.3 x c x (1 + c), with c the cosine of the angle: 0.6 at 0 degrees and
    // 0.225 at 60, times 10 m/s. At 88 degrees c is 0.035 and the result about 0.011, under the
    // floor.
    const Case cases[] = {
        {"head on through the centre: 0.6", 0, 6.0f},
        {"60 degrees off: 0.5 x 1.5 x 0.3", 60, 2.25f},
        {"grazing: below the 0.02 floor", 88, 0.0f},
        {"pointing out of the body: nothing", 180, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleDamageController* dc = WithProbe();
        const float a = c.degrees * engine::Mathf::Deg2Rad;
        // Turns the blow away from Into in the xz plane: 0 degrees gives (0, 0, -10), 60 gives
        // about (8.7, 0, -5). The contact stays at P, so the angle to the centre changes along
        // with the angle to the surface.
        const Vector3 blow = Vector3(std::sin(a), 0, -std::cos(a)) * 10.0f;
        Hit(*dc, -blow);
        EXPECT_NEAR(100.0f - probe->Health, c.damage, 1e-4f);
    }
}

TEST_F(ControllerTest, DentsFallOffWithDistanceWithinTheBlowsRadius) {
    // Vertices 0, 1.5, 2.9 and 3.1 m behind P; a blow of 80 m/s is taken as 50, whose dent
    // radius is MaxDeformRadiusInMaxMag (3 m). Each vertex moves 50 x 0.6 x 0.01 x 0.3 x
    // (1 - (d/3)^2) into the body.
    std::shared_ptr<engine::Mesh> dents, far;
    VehicleDamageController* dc = Vehicle([&](GameObject* r, VehicleDamageController&) {
        MeshChild(r, "Shell", Vector3::zero, Shell());
        dents = MeshChild(r, "Dents", Vector3::zero, PointsMesh({{0, 0, 1}, {0, 0, -0.5f}, {0, 0, -1.9f}, {0, 0, -2.1f}}))
                    ->GetComponent<engine::MeshFilter>()->mesh();
        // A small part 2 m away: its box is well outside a 3 m box round P, its vertices inside the radius.
        far = MeshChild(r, "Far", Vector3(0, 0, -1), PointsMesh({{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}}))
                  ->GetComponent<engine::MeshFilter>()->mesh();
    });
    const game::DamageMeshData* record = nullptr;
    // Found by mesh identity, because the controller lists the shell and the far part too. The
    // pointer goes into dc->DamageableMeshes and holds as long as that list is not changed.
    for (const auto& m : dc->DamageableMeshes) {
        if (m.Mesh == dents) record = &m;
    }
    ASSERT_NE(record, nullptr) << "the controller edits the filter's own copy";
    // Without the cap at 50 the deepest dent would be 80 x 0.6 x 0.01 x 0.3 = 0.144 instead of
    // 0.09.
    Hit(*dc, Head(80));
    const float distances[] = {0, 1.5f, 2.9f, 3.1f};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(distances[i]);
        const float d = distances[i];
        // At 1.5 m this is 0.09 x 0.75 = 0.0675, at 2.9 m about 0.006. At 3.1 m the formula would
        // go negative and pull the vertex outwards, hence the cut at the radius.
        const float expected = d < 3.0f ? 0.09f * (1.0f - d * d / 9.0f) : 0.0f;
        const Vector3 moved = record->Verts[i] - record->InitialVerts[i];
        EXPECT_NEAR(moved.z, -expected, 1e-5f);
        EXPECT_FLOAT_EQ(moved.x, 0);
        EXPECT_EQ(dents->vertices()[i], record->Verts[i]) << "the mesh shows the dent";
    }
    // Vertex 0 of the far part is 2 m from P, so it moves 0.09 x 5 / 9 = 0.05. A distance test on
    // the part's box against a box round the blow would have skipped it.
    EXPECT_NEAR(far->vertices()[0].z, -0.09f * (1.0f - 4.0f / 9.0f), 1e-5f);
    // The bounds have to follow the dent: the front moves in from 1 to 0.91, while the rear vertex
    // lies beyond the radius and stays.
    EXPECT_NEAR(dents->bounds().min().z, -2.1f, 1e-6f);
    EXPECT_NEAR(dents->bounds().max().z, 1.0f - 0.09f, 1e-5f);
}

TEST_F(ControllerTest, LightObjectsSoftenTheBlow) {
    struct Case {
        const char* name;
        float otherMass;  // kg, against the body's 100
        bool kinematic;
        float factor;
    };
    // Up to a tenth of the body's mass the blow is scaled by the root of the mass ratio: 5 / 100
    // gives 0.224 and a damage of about 1.34 instead of 6. Above a tenth it counts in full, so the
    // factor jumps from 0.316 to 1. A kinematic body counts in full whatever its mass.
    const Case cases[] = {
        {"5 % of the mass", 5, false, std::sqrt(0.05f)},
        {"exactly a tenth", 10, false, std::sqrt(0.1f)},
        {"20 %", 20, false, 1.0f},
        {"heavier", 1000, false, 1.0f},
        {"a kinematic mover", 5, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleDamageController* dc = WithProbe();
        GameObject* thing = GameObject::Create("Thing");
        // Far from the vehicle, so the physics makes no contact of its own; the controller meets
        // this body just through the contact handed to it.
        thing->transform().setPosition(Vector3(50, 0, 0));
        auto* other = thing->AddComponent<engine::Rigidbody>();
        other->setMass(c.otherMass);
        other->setIsKinematic(c.kinematic);
        Hit(*dc, Head(10), false, Vector3::zero, other);
        EXPECT_NEAR(100.0f - probe->Health, 6.0f * c.factor, 1e-4f);
        // Removed at once, so that no body is left standing in the scene for the next case.
        engine::Object::DestroyImmediate(thing);
    }
}

TEST_F(ControllerTest, AContactUsesAtMostMaxContactPointsAndSharesThePartDamage) {
    VehicleDamageController* dc = WithProbe();
    Records(*dc);
    Hit(*dc, Head(10), false, Vector3::zero, nullptr, 6);
    // Six points come in and three are used. Each record carries a third of the part damage, 10 x
    // 0.6 / 3 = 2, and since the batch takes the largest and not the sum, the probe loses 2 and
    // not 6.
    ASSERT_EQ(seen.size(), 3u);
    for (const DamageData& d : seen) EXPECT_FLOAT_EQ(d.DamageMultiplier, 1.0f / 3.0f);
    EXPECT_NEAR(100.0f - probe->Health, 2.0f, 1e-4f) << "the largest of the three, once";
}

TEST_F(ControllerTest, ABatchHurtsEachPartByItsLargestDamageOnce) {
    VehicleDamageController* dc = WithProbe();
    // Queued by hand and applied by one ChecDamageQueue call, so both records fall into the same
    // batch. Strength 0.6 makes them 20 x 0.6 = 12 and 35 / 3 x 0.6 = 7; adding them up would
    // leave 81.
    dc->AddDamageToQueue(DamageData(P, Into * 20.0f, Into, 1, 1));          // 12
    dc->AddDamageToQueue(DamageData(P, Into * (35.0f / 3.0f), Into, 1, 1));  // 7
    dc->ChecDamageQueue();
    EXPECT_NEAR(probe->Health, 88.0f, 1e-4f);
}

TEST_F(ControllerTest, AFloodOfLastingContactsIsBoundedAndDrainsAStepAtATime) {
    VehicleDamageController* dc = WithProbe([](GameObject*, VehicleDamageController& d) { d.MaxDamageQueueCount = 5; });
    // The limit is checked before a contact is added, not for each point: the queue goes 0, 3, 6,
    // and with 6 above 5 the remaining eight contacts are dropped.
    for (int i = 0; i < 10; ++i) Hit(*dc, Head(5), true, Vector3::zero, nullptr, 3);
    EXPECT_EQ(dc->DamageQueue.size(), 6u) << "full above 5, at most 3 more";
    Frames(1);
    // Three records are taken per step, so 6 need two steps.
    EXPECT_EQ(dc->DamageQueue.size(), 3u);
    Frames(1);
    EXPECT_TRUE(dc->DamageQueue.empty());
}

TEST_F(ControllerTest, APushingContactBlowsIntoTheBodyWhicheverWayItsImpulsePoints) {
    VehicleDamageController* dc = WithProbe();
    Records(*dc);
    // The impulse of 2000 N s counts as 2 and outweighs the speed of 0.5, so the record shows the
    // impulse and not the velocity. Left unturned, it would point out of the body and do nothing.
    Hit(*dc, Head(0.5f), true, -Into * 2000.0f);  // reported pointing out through the front
    Frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].DamageForce, Into * 2.0f) << "the impulse in kN s, turned into the body";
    EXPECT_EQ(seen[0].SurfaceNormal, Into);
}

TEST_F(ControllerTest, BlowsShoveMovablePartsAndWearDetachablePartsLoose) {
    game::MoveableDO* wheel = nullptr;
    game::DetachableObject* bumper = nullptr;
    VehicleDamageController* dc = WithProbe([&](GameObject* r, VehicleDamageController&) {
        wheel = Part<game::MoveableDO>(r, "Wheel", P);
        bumper = Part<game::DetachableObject>(r, "Bumper", P);
        // High enough that the part wears without coming loose, so the remaining LooseHealth can
        // be read.
        bumper->LooseForce = 100;
        // At the point, 0.3 m from it (a quarter of the 0.6 m radius squared), and out of reach.
        bumper->DamageCheckPoints = {Vector3::zero, Vector3(0, 0, -0.3f), Vector3(0, 0, -0.7f)};
    });
    // The radius shrinks with the blow: 3 m x 10 / 50 = 0.6 m.
    Hit(*dc, Head(10));
    // 10 m/s x strength 0.6 x 0.01 x DeformMultiplier 0.3 at the point, along the blow.
    EXPECT_NEAR(wheel->transform().localPosition().z, P.z - 0.018f, 1e-6f);
    EXPECT_NEAR(wheel->Health, 94.0f, 1e-4f) << "a movable part is a damageable part too";
    // The losses of the check points add up: 6 at the point, 6 x (1 - 0.25) = 4.5 at 0.3 m, and
    // nothing at 0.7 m, which leaves 89.5.
    EXPECT_NEAR(bumper->LooseHealth(), 100.0f - 6.0f - 4.5f, 1e-4f);
    EXPECT_FALSE(bumper->IsLoose());
}

TEST_F(ControllerTest, RepairAtOnceRestoresEveryVertexNormalAndPartExactly) {
    std::shared_ptr<engine::Mesh> mesh;
    game::DetachableObject* mirror = nullptr;
    game::MoveableDO* wheel = nullptr;
    VehicleDamageController* dc = WithProbe([&](GameObject* r, VehicleDamageController& d) {
        d.MoveCarWhileRestoring = true;
        // Noise makes the dents uneven, so an exact repair has to come from the stored vertices
        // and cannot be had by reversing the blow.
        d.UseNoise = true;
        mesh = MeshChild(r, "Nose", Vector3(0, 0, 0.5f), engine::MeshGenerators::Box(Vector3(0.6f, 0.4f, 0.8f)))
                   ->GetComponent<engine::MeshFilter>()->mesh();
        wheel = Part<game::MoveableDO>(r, "Wheel", P);
        mirror = Part<game::DetachableObject>(r, "Mirror", P);
        // The blow of 30 x 0.6 = 18 is far above this, and with no Joints the mirror falls off in
        // the frames that follow.
        mirror->LooseForce = 1;
        mirror->Mass = 2;
        mirror->gameObject().AddComponent<engine::BoxCollider>()->setSize(Vector3(0.1f, 0.1f, 0.1f));
    });
    // Copies taken before the hit, as the mesh itself is edited. They are compared for exact
    // equality below, without a tolerance.
    const std::vector<Vector3> vertices = mesh->vertices();
    const std::vector<Vector3> normals = mesh->normals();

    Hit(*dc, Head(30));
    Frames(2);
    // Yaw, pitch and roll are all off here. Repair must remove the tilt but keep the heading,
    // which the last checks tell apart.
    body->setRotation(engine::Quaternion::Euler(0, 40, 70));  // thrown on its side
    ASSERT_NE(mesh->vertices(), vertices);
    ASSERT_TRUE(mirror->IsDetached());
    EXPECT_FLOAT_EQ(body->mass(), 98.0f) << "the loose part took its mass off";
    // Taken after the frames have run, so the metre measured below is the repair's lift alone.
    const Vector3 before = body->position();

    dc->RestoreCar();
    EXPECT_EQ(mesh->vertices(), vertices);
    EXPECT_EQ(mesh->normals(), normals);
    EXPECT_FLOAT_EQ(probe->Health, 100.0f);
    EXPECT_EQ(wheel->transform().localPosition(), P);
    EXPECT_FALSE(mirror->IsLoose());
    EXPECT_EQ(mirror->transform().parent(), &root->transform());
    EXPECT_EQ(mirror->transform().localPosition(), P);
    EXPECT_FLOAT_EQ(body->mass(), 100.0f);
    EXPECT_NEAR((body->position() - before).y, 1.0f, 1e-4f) << "lifted a metre";
    EXPECT_NEAR(engine::Vector3::Angle(root->transform().up(), Vector3::up), 0.0f, 0.1f) << "upright";
    // The expected heading goes through the same quaternion and back, because the angles read back
    // from a combined rotation need not be the ones put in.
    EXPECT_NEAR(root->transform().eulerAngles().y, engine::Quaternion::Euler(0, 40, 70).eulerAngles().y, 0.1f);
}

TEST_F(ControllerTest, SmoothRepairUprightsThenRefitsPartsThenLetsTheDentsFlowBack) {
    std::shared_ptr<engine::Mesh> mesh;
    game::DetachableObject* mirror = nullptr;
    VehicleDamageController* dc = WithProbe([&](GameObject* r, VehicleDamageController& d) {
        // With this set RestoreCar just starts the repair, and the frames below carry it through.
        // The stages end at 0.25 s, 0.35 s and 0.85 s, and the checks fall at 12, 19, 29 and 45
        // frames of 0.02 s, on either side of those ends.
        d.SmoothMeshRestore = true;
        d.MoveCarWhileRestoring = true;
        mesh = MeshChild(r, "Nose", Vector3(0, 0, 0.5f), engine::MeshGenerators::Box(Vector3(0.6f, 0.4f, 0.8f)))
                   ->GetComponent<engine::MeshFilter>()->mesh();
        mirror = Part<game::DetachableObject>(r, "Mirror", P);
        mirror->LooseForce = 1;
        mirror->gameObject().AddComponent<engine::BoxCollider>()->setSize(Vector3(0.1f, 0.1f, 0.1f));
    });
    const std::vector<Vector3> vertices = mesh->vertices();
    Hit(*dc, Head(30));
    Frames(2);
    const std::vector<Vector3> dented = mesh->vertices();
    const float start = body->position().y;

    // Uprighting 0.25 s, 0.1 s for the one detached part, then the dents flow back over 0.5 s.
    dc->RestoreCar();
    // Kinematic for the length of the repair, so that physics does not push against the
    // uprighting; it has to be released at the end.
    EXPECT_TRUE(body->isKinematic());
    // 0.24 s, just before the uprighting ends.
    Frames(12);
    EXPECT_EQ(mesh->vertices(), dented) << "the dents wait for the uprighting";
    EXPECT_GT(body->position().y, start + 0.5f);
    EXPECT_TRUE(mirror->IsDetached());
    // 19 frames in all, 0.38 s: past the 0.35 s at which the mirror is back on.
    Frames(7);
    EXPECT_FALSE(mirror->IsLoose()) << "refitted after its 0.1 s";
    EXPECT_NEAR(body->position().y, start + 1.0f, 1e-3f);
    // 29 frames, 0.58 s: about halfway through the flow, so the mesh must match neither the dented
    // nor the original shape.
    Frames(10);
    float flowed = 0.0f;
    // Takes the largest distance any vertex has moved back, since vertices the blow did not reach
    // have nothing to move.
    for (size_t i = 0; i < vertices.size(); ++i) flowed = std::max(flowed, (mesh->vertices()[i] - dented[i]).magnitude());
    EXPECT_GT(flowed, 0.0f);
    EXPECT_NE(mesh->vertices(), vertices);
    EXPECT_LT(probe->Health, 100.0f) << "parts heal when the dents are gone";
    EXPECT_TRUE(dc->IsRestoring());
    // 45 frames, 0.9 s: just past the end at 0.85 s.
    Frames(16);
    EXPECT_EQ(mesh->vertices(), vertices);
    EXPECT_FLOAT_EQ(probe->Health, 100.0f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(dc->IsRestoring());
}

TEST_F(ControllerTest, ACollisionMeshIsCopiedAndShownOnceDented) {
    auto shape = std::make_shared<engine::TriangleMesh>();
    // A closed four-cornered solid with a face at the front, where the blow lands, and its tip at
    // the back.
    shape->vertices = {{-0.3f, -0.2f, 1}, {0.3f, -0.2f, 1}, {0, 0.3f, 1}, {0, 0, -1}};
    shape->indices = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    engine::MeshCollider* collider = nullptr;
    VehicleDamageController* dc = WithProbe([&](GameObject* r, VehicleDamageController&) {
        GameObject* hull = GameObject::Create("Hull");
        hull->transform().SetParent(&r->transform(), false);
        collider = hull->AddComponent<engine::MeshCollider>();
        collider->setSharedMesh(shape);
    });
    EXPECT_EQ(collider->sharedMesh(), shape) << "the collider keeps its mesh until the first dent";
    Hit(*dc, Head(20));
    // The swap to a copy keeps the dent out of the shared shape, which other colliders may be
    // using.
    ASSERT_NE(collider->sharedMesh(), shape);
    EXPECT_LT(collider->sharedMesh()->vertices[0].z, 1.0f);
    EXPECT_FLOAT_EQ(shape->vertices[0].z, 1.0f) << "the original is untouched";
    dc->ForceRestoreCar();
    // Compared by content and not by pointer: after repair the collider need not hold the original
    // mesh, just the same vertices.
    EXPECT_EQ(collider->sharedMesh()->vertices, shape->vertices);
}

TEST_F(ControllerTest, IgnoredMeshesStayWholeAndABodyWithoutMeshesStillHurtsItsParts) {
    VehicleDamageController* dc = Vehicle([&](GameObject* r, VehicleDamageController& d) {
        GameObject* kept = MeshChild(r, "Kept", Vector3::zero, Shell());
        GameObject* skipped = MeshChild(r, "Skipped", Vector3::zero, Shell());
        GameObject* rider = MeshChild(r, "Rider", Vector3::zero, Shell());
        MeshChild(rider, "Arm", Vector3::zero, Shell());
        d.IgnoreDeformMeshes = {skipped->GetComponent<engine::MeshFilter>()};
        // This covers the rider's descendants and not the rider's own mesh, so Rider stays in the
        // list below and Arm does not.
        d.IgnoreFindInChildsMeshesAndColliders = {&rider->transform()};
        (void)kept;
    });
    std::vector<std::string> names;
    for (const auto& m : dc->DamageableMeshes) names.push_back(m.Transform->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "Rider"})) << "only what is strictly below is ignored";

    // Without meshes the controller logs an error but goes on: the blow keeps its strength of 0.6
    // and the probe still loses 6.
    VehicleDamageController* bare = Vehicle([&](GameObject* r, VehicleDamageController&) { probe = Part(r, "Probe", P); });
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "DeformMeshes not found (Maybe the 'Read/Write Enabled' checkbox is disabled)"));
    Hit(*bare, Head(10));
    EXPECT_NEAR(probe->Health, 94.0f, 1e-4f);
}

}  // namespace
}  // namespace damage_tests

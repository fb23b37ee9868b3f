// Rigid bodies: resting, forces in their four modes, kinematic pushes, fast bodies, compound
// shapes built from the hierarchy, and replay.
#include <cmath>
#include <cstring>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, BoxComesToRestOnThePlane) {
    Floor();
    GameObject* box = Box(Vector3(0, 2, 0), 5.0f);
    box->transform().setRotation(Quaternion::Euler(10, 20, 5));
    Seconds(4.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    EXPECT_LT(rb->angularVelocity().magnitude(), 0.01f);
    // Resting flat: its up is one of the box's axes.
    const Vector3 up = box->transform().up(), right = box->transform().right(), fwd = box->transform().forward();
    EXPECT_NEAR(std::max({std::fabs(up.y), std::fabs(right.y), std::fabs(fwd.y)}), 1.0f, 1e-3f);
}

// Balls pressed onto a long ground slab far from the slab's middle rest on its top face; the
// general convex test reported them sunk into slabs that big.
TEST_F(Bodies, BallsPressedOnALongSlabFarFromItsMiddleStayOnTop) {
    Floor(Vector3(400, 1, 4000), Vector3(0, 0, 1000));
    // A box riding on two balls, as a cart on its wheels.
    GameObject* cart = Box(Vector3(100, 0.9f, 156), 100.0f, Vector3(0.4f, 0.4f, 1.4f), "Cart");
    for (float z : {-0.7f, 0.7f}) {
        GameObject* ball = GameObject::Create("Ball");
        ball->transform().SetParent(&cart->transform(), false);
        ball->transform().setLocalPosition(Vector3(0, -0.5f, z));
        ball->AddComponent<SphereCollider>()->setRadius(0.3f);
    }
    auto* rb = cart->GetComponent<Rigidbody>();
    rb->setCenterOfMass(Vector3(0, -0.2f, -0.1f));
    auto* press = cart->AddComponent<StepHook>();
    press->onStep = [&] { rb->AddForce(Vector3(0, -20000.0f, 0)); };
    Seconds(2.0f);
    EXPECT_NEAR(cart->transform().position().y, 0.8f, 0.01f);
}

// A capsule on its side and an upright drum (a convex hull) on the same slab, far from its middle,
// settle where they are put: the drum goes to sleep standing, the capsule lies on the face (free
// to roll, it barely does). Against the whole slab the general convex test jittered both, tipped
// the drum over and sent the capsule rolling off at metres a second.
TEST_F(Bodies, CapsuleAndDrumOnALongSlabFarFromItsMiddleSettleWhereTheyArePut) {
    Floor(Vector3(400, 1, 4000), Vector3(0, 0, 1000));
    GameObject* capsule = GameObject::Create("Capsule");
    capsule->transform().setPosition(Vector3(40, 0.32f, 110));
    auto* cc = capsule->AddComponent<CapsuleCollider>();
    cc->setRadius(0.3f);
    cc->setHeight(1.2f);
    cc->setDirection(0);
    capsule->AddComponent<Rigidbody>()->setMass(20.0f);

    auto drumMesh = std::make_shared<TriangleMesh>();
    constexpr int kSides = 18;
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        for (float y : {0.0f, 0.9f}) drumMesh->vertices.push_back(Vector3(0.29f * std::cos(a), y, 0.29f * std::sin(a)));
    }
    for (int i = 0; i < kSides; ++i) {
        const int a = 2 * i, b = 2 * ((i + 1) % kSides);
        drumMesh->indices.insert(drumMesh->indices.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
    GameObject* drum = GameObject::Create("Drum");
    drum->transform().setPosition(Vector3(44, 0.01f, 140));
    auto* hull = drum->AddComponent<MeshCollider>();
    hull->setConvex(true);
    hull->setSharedMesh(drumMesh);
    auto* drumBody = drum->AddComponent<Rigidbody>();
    drumBody->setMass(40.0f);

    Seconds(4.0f);
    EXPECT_LT(capsule->GetComponent<Rigidbody>()->velocity().magnitude(), 0.2f);
    EXPECT_NEAR(capsule->transform().position().y, 0.3f, 0.01f);
    EXPECT_TRUE(drumBody->IsSleeping()) << "the drum moves at " << drumBody->velocity().magnitude() << " m/s";
    EXPECT_GT(drum->transform().up().y, 0.999f);
    EXPECT_NEAR(drum->transform().position().x, 44.0f, 0.01f);
    EXPECT_NEAR(drum->transform().position().y, 0.0f, 0.02f);
}

struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // after one step of a 2 kg body pushed with 10 (N, m/s^2, N s or m/s)
};

TEST_F(Bodies, ForceModesScaleByMassAndStep) {
    const ModeCase cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                              {ForceMode::Acceleration, 10.0f * 0.02f},
                              {ForceMode::Impulse, 10.0f / 2.0f},
                              {ForceMode::VelocityChange, 10.0f}};
    for (const ModeCase& c : cases) {
        GameObject* go = Box(Vector3(0, 10, 0), 2.0f);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->setUseGravity(false);
        auto* hook = go->AddComponent<StepHook>();
        bool pushed = false;
        hook->onStep = [&] {
            if (!pushed) rb->AddForce(Vector3(10, 0, 0), c.mode);
            pushed = true;
        };
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        Object::DestroyImmediate(go);
    }
}

TEST_F(Bodies, ForceAtAPointSpinsAndPointVelocityFollowsTheSpin) {
    GameObject* go = Box(Vector3(0, 10, 0), 1.0f);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setAngularDrag(0.0f);
    go->AddComponent<StepHook>()->onStep = [&] {
        if (rb->angularVelocity().sqrMagnitude() == 0.0f) {
            rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 10, 0), ForceMode::Impulse);
        }
    };
    Steps(1);
    const Vector3 w = rb->angularVelocity();
    EXPECT_LT(w.y, -0.1f);  // a push forward on the right side turns it to the left
    const Vector3 p(1, 10, 0);
    const Vector3 expected = rb->velocity() + Vector3::Cross(w, p - rb->worldCenterOfMass());
    EXPECT_LT(Vector3::Distance(rb->GetPointVelocity(p), expected), 1e-4f);
    EXPECT_LT(Vector3::Distance(rb->GetRelativePointVelocity(Vector3::zero), rb->velocity()), 1e-3f);
}

TEST_F(Bodies, CentreOfMassIsComputedUntilSetAndMovesWithTheBody) {
    GameObject* go = GameObject::Create("Dumbbell");
    go->transform().setPosition(Vector3(0, 5, 0));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    for (float x : {-1.0f, 3.0f}) {
        GameObject* end = GameObject::Create("End");
        end->transform().SetParent(&go->transform(), false);
        end->transform().setLocalPosition(Vector3(x, 0, 0));
        end->AddComponent<SphereCollider>()->setRadius(0.5f);
    }
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
    rb->setCenterOfMass(Vector3(0, -1, 0));
    EXPECT_LT(Vector3::Distance(rb->worldCenterOfMass(), Vector3(0, 4, 0)), 1e-4f);
    EXPECT_LT(Vector3::Distance(rb->position(), Vector3(0, 5, 0)), 1e-4f);
    rb->ResetCenterOfMass();
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, KinematicMovePushesADynamicBody) {
    Floor();
    GameObject* pusher = Box(Vector3(-2, 0.5f, 0), 1.0f, Vector3(1, 1, 3), "Pusher");
    auto* kin = pusher->GetComponent<Rigidbody>();
    kin->setIsKinematic(true);
    GameObject* crate = Box(Vector3(0, 0.5f, 0), 1.0f, Vector3::one, "Crate");
    Seconds(0.5f);
    const float start = crate->transform().position().x;
    pusher->AddComponent<StepHook>()->onStep = [&] {
        kin->MovePosition(kin->position() + Vector3(2.0f * 0.02f, 0, 0));
    };
    Seconds(2.0f);
    EXPECT_NEAR(pusher->transform().position().x, -2.0f + 4.0f, 0.05f);  // moved exactly as told
    EXPECT_GT(crate->transform().position().x, start + 2.0f);             // and pushed the crate
    EXPECT_GT(crate->transform().position().x, pusher->transform().position().x + 0.9f);
}

TEST_F(Bodies, FastBodyDoesNotPassThroughAThinWall) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().setPosition(Vector3(0, 0, 10));
    wall->AddComponent<BoxCollider>()->setSize(Vector3(10, 10, 0.05f));
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<SphereCollider>()->setRadius(0.1f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    rb->setVelocity(Vector3(0, 0, 300.0f));  // 6 m per step
    Steps(1);
    rb->setVelocity(Vector3(0, 0, 300.0f));
    Seconds(0.5f);
    EXPECT_LT(ball->transform().position().z, 10.0f);
}

TEST_F(Bodies, TeleportingTheTransformMovesTheBody) {
    GameObject* box = Box(Vector3(0, 10, 0));
    Steps(2);
    box->transform().setPosition(Vector3(5, 20, 5));
    Steps(1);
    EXPECT_NEAR(box->transform().position().x, 5.0f, 1e-4f);
    EXPECT_GT(box->transform().position().y, 19.9f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->position().z, 5.0f, 1e-4f);
}

// A part that falls off: its collider leaves the vehicle's compound when it gets its own body,
// and goes back when the body is removed.
TEST_F(Bodies, ChildColliderGetsItsOwnBodyAtRunTime) {
    Floor();
    GameObject* car = Box(Vector3(0, 0.5f, 0), 100.0f, Vector3(2, 1, 4), "Car");
    GameObject* part = GameObject::Create("Part");
    part->transform().SetParent(&car->transform(), false);
    part->transform().setLocalPosition(Vector3(0, 1.0f, 0));
    auto* partCollider = part->AddComponent<BoxCollider>();
    partCollider->setSize(Vector3(0.5f, 0.5f, 0.5f));
    Seconds(1.0f);
    EXPECT_EQ(partCollider->attachedRigidbody(), car->GetComponent<Rigidbody>());
    part->transform().SetParent(nullptr, true);
    auto* own = part->AddComponent<Rigidbody>();
    own->setMass(2.0f);
    Seconds(2.0f);
    EXPECT_EQ(partCollider->attachedRigidbody(), own);
    // It dropped onto the car's roof (1 m + 0.25 m up) instead of hanging in the air.
    EXPECT_NEAR(part->transform().position().y, 1.0f + 0.25f, 0.03f);
    Object::DestroyImmediate(own);
    Steps(1);
    EXPECT_EQ(partCollider->attachedRigidbody(), nullptr);  // static now
}

// A part moved within its vehicle (a dent pushing it in) moves its collider too.
TEST_F(Bodies, MovingAPartWithinItsBodyMovesItsCollider) {
    GameObject* car = Box(Vector3(0, 5, 0), 100.0f, Vector3(2, 1, 4), "Car");
    car->GetComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* part = GameObject::Create("Bumper");
    part->transform().SetParent(&car->transform(), false);
    part->transform().setLocalPosition(Vector3(0, 0, 2.5f));
    part->AddComponent<BoxCollider>()->setSize(Vector3(2, 0.5f, 0.5f));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 10), Vector3::back, hit));
    EXPECT_NEAR(hit.point.z, 2.75f, 1e-3f);
    part->transform().setLocalPosition(Vector3(0, 0, 2.3f));
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 10), Vector3::back, hit));
    EXPECT_NEAR(hit.point.z, 2.55f, 1e-3f);
    EXPECT_EQ(hit.collider, part->GetComponent<Collider>());
}

TEST_F(Bodies, FrozenRotationAndSleep) {
    Floor();
    GameObject* box = Box(Vector3(0, 0.5f, 0));
    auto* rb = box->GetComponent<Rigidbody>();
    rb->setConstraints(FreezeRotation);
    rb->AddForceAtPosition(Vector3(0, 0, 2), Vector3(0.5f, 0.5f, 0), ForceMode::Impulse);
    Steps(5);
    EXPECT_LT(Quaternion::Angle(box->transform().rotation(), Quaternion::identity), 0.01f);
    Seconds(5.0f);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

struct Pose {
    Vector3 p;
    Quaternion q;
};

std::vector<Pose> RunPile() {
    std::vector<Pose> out;
    PhysicsTest::Floor();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        GameObject* b = PhysicsTest::Box(Vector3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)));
        b->transform().setRotation(Quaternion::Euler(7.0f * i, 13.0f * i, 0));
        boxes.push_back(b);
    }
    // And a car that drives, steers and brakes on its wheel colliders.
    TestCar car = PhysicsTest::Car(Vector3(10, 0.72f, 0));
    int step = 0;
    car.root->AddComponent<StepHook>()->onStep = [&] {
        ++step;
        car.Motor(0.0f, step < 100 ? 300.0f : 0.0f);
        car.Steer(step > 50 ? 12.0f : 0.0f);
        car.Brake(step > 150 ? 2000.0f : 0.0f);
    };
    Engine::Get().RunFrames(200);
    for (GameObject* b : boxes) out.push_back({b->transform().position(), b->transform().rotation()});
    out.push_back({car.root->transform().position(), car.root->transform().rotation()});
    return out;
}

TEST_F(Bodies, SameRunTwiceGivesTheSamePosesBitForBit) {
    const std::vector<Pose> first = RunPile();
    TearDown();
    SetUp();
    const std::vector<Pose> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(std::memcmp(&first[i].p, &second[i].p, sizeof(Vector3)), 0) << i;
        EXPECT_EQ(std::memcmp(&first[i].q, &second[i].q, sizeof(Quaternion)), 0) << i;
        if (i < 12) moved = moved || first[i].p.y < 1.0f + 1.1f * static_cast<float>(i) - 0.5f;
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(first.back().p.z, 2.0f);  // the car went somewhere
}

}  // namespace
}  // namespace physics_test

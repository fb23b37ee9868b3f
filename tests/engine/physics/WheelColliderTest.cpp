// The wheel collider on its own: suspension, spin, grip, slips, standstill and sprung masses.
#include <cmath>
#include <functional>
#include <memory>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Wheels = PhysicsTest;

// A triangle-mesh ground: a grid of 2 m cells whose height is given per point.
GameObject* MeshGround(float width, float length, const std::function<float(float, float)>& height,
                       const Quaternion& rot = Quaternion::identity, float cell = 2.0f) {
    auto mesh = std::make_shared<TriangleMesh>();
    const int cols = static_cast<int>(width / cell) + 1, rows = static_cast<int>(length / cell) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x = -width * 0.5f + cell * c, z = -length * 0.5f + cell * r;
            mesh->vertices.push_back(Vector3(x, height(x, z), z));
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            const int a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            mesh->indices.insert(mesh->indices.end(), {a, d, b, b, d, e});
        }
    }
    GameObject* go = GameObject::Create("Track");
    go->transform().setRotation(rot);
    go->AddComponent<MeshCollider>()->setSharedMesh(mesh);
    return go;
}

TEST(WheelFrictionCurve, RisesToTheExtremumFallsToTheAsymptoteAndStaysFlat) {
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 1.0f);  // magnitude
    float last = 0.0f;
    for (float s = 0.02f; s <= 0.4f; s += 0.02f) {
        EXPECT_GT(c.Evaluate(s), last) << s;
        last = c.Evaluate(s);
    }
    for (float s = 0.42f; s <= 0.8f; s += 0.02f) {
        EXPECT_LT(c.Evaluate(s), last) << s;
        last = c.Evaluate(s);
    }
    // Flat ends: no kink at the extremum.
    EXPECT_NEAR(c.Evaluate(0.39f), c.Evaluate(0.41f), 0.002f);
}

TEST_F(Wheels, SprungMassesFollowTheLeverRule) {
    Floor();
    TestCar car = Car(Vector3(0, 0.8f, 0));
    car.body->setCenterOfMass(Vector3(0, 0, 0.4f));  // 0.4 m ahead of the axle midpoint
    Steps(1);
    float sum = 0.0f;
    for (auto* w : car.wheels) sum += w->sprungMass();
    EXPECT_NEAR(sum, 1000.0f, 0.01f);
    // Axles 2.4 m apart: the front carries (1.2 + 0.4) / 2.4 of the mass.
    EXPECT_NEAR(car.wheels[0]->sprungMass(), 1000.0f * (1.6f / 2.4f) / 2.0f, 0.5f);
    EXPECT_NEAR(car.wheels[2]->sprungMass(), 1000.0f * (0.8f / 2.4f) / 2.0f, 0.5f);
    EXPECT_NEAR(car.wheels[0]->sprungMass(), car.wheels[1]->sprungMass(), 0.01f);

    // A wheel that comes off hands its share to the others.
    car.wheels[3]->setEnabled(false);
    Steps(1);
    sum = car.wheels[0]->sprungMass() + car.wheels[1]->sprungMass() + car.wheels[2]->sprungMass();
    EXPECT_NEAR(sum, 1000.0f, 0.01f);
    EXPECT_FALSE(car.wheels[3]->isGrounded());
}

TEST_F(Wheels, TwoWheelsInLineSplitByDistanceToTheCentreOfMass) {
    Floor();
    GameObject* bike = GameObject::Create("Bike");
    bike->transform().setPosition(Vector3(0, 0.8f, 0));
    bike->AddComponent<BoxCollider>()->setSize(Vector3(0.3f, 0.3f, 1.5f));
    auto* rb = bike->AddComponent<Rigidbody>();
    rb->setMass(200.0f);
    rb->setCenterOfMass(Vector3(0.05f, 0.2f, 0.0f));  // off the line sideways: ignored
    WheelCollider* w[2];
    const float z[2] = {1.0f, -1.5f};
    for (int i = 0; i < 2; ++i) {
        GameObject* go = GameObject::Create("Wheel");
        go->transform().SetParent(&bike->transform(), false);
        go->transform().setLocalPosition(Vector3(0, -0.2f, z[i]));
        w[i] = go->AddComponent<WheelCollider>();
    }
    Steps(1);
    EXPECT_NEAR(w[0]->sprungMass(), 200.0f * 1.5f / 2.5f, 0.05f);
    EXPECT_NEAR(w[1]->sprungMass(), 200.0f * 1.0f / 2.5f, 0.05f);
}

TEST_F(Wheels, CarSettlesAtTheTargetCompressionAndSagsByLoadOverStiffness) {
    Floor();
    TestCar car = Car(Vector3(0, 0.8f, 0));
    Seconds(3.0f);
    for (auto* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.15f, 0.003f);  // target 0.5 of 0.3 m
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 250.0f * 9.81f, 25.0f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.35f, 0.005f);  // the wheel sits on the ground
    }
    EXPECT_NEAR(car.root->transform().position().y, 0.7f, 0.005f);
    EXPECT_LT(car.body->velocity().magnitude(), 0.01f);

    // 4 kN more on the body: each spring (35 kN/m) gives 1 kN / 35 kN/m more.
    auto* hook = car.root->AddComponent<StepHook>();
    hook->onStep = [&] { car.body->AddForce(Vector3(0, -4000.0f, 0)); };
    Seconds(3.0f);
    for (auto* w : car.wheels) EXPECT_NEAR(w->compression(), 0.15f + 1000.0f / 35000.0f, 0.003f);
}

TEST_F(Wheels, MotorTorqueDrivesTheCarAndRpmMatchesGroundSpeed) {
    Floor();
    TestCar car = Car(Vector3(0, 0.72f, 0));
    Seconds(1.0f);
    // A gentle 80 N m per rear wheel: well inside the grip, so hardly any slip.
    car.Motor(0.0f, 80.0f);
    Seconds(6.0f);
    const float v = car.ForwardSpeed();
    EXPECT_GT(v, 2.0f);
    const float expected = v / (2.0f * Mathf::PI * 0.35f) * 60.0f;
    for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), expected, 0.03f * expected) << w->gameObject().name();
    WheelHit hit;
    ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f);  // driven: spins a little faster than the ground
    EXPECT_LT(hit.forwardSlip, 0.03f);
    // Straight ahead, no sideways drift.
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.05f);
}

TEST_F(Wheels, FullBrakeStopsTheCarAndLockedWheelsSlideAtTheAsymptote) {
    Floor();
    TestCar car = Car(Vector3(0, 0.72f, 0));
    Seconds(1.0f);
    car.body->setVelocity(Vector3(0, 0, 20.0f));
    Seconds(1.0f);  // wheels spin up to the road speed
    EXPECT_GT(car.ForwardSpeed(), 15.0f);
    car.Brake(100000.0f);
    Steps(10);
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(w->rpm(), 0.0f);
        EXPECT_LE(hit.forwardSlip, -w->forwardFriction().asymptoteSlip) << w->gameObject().name();
    }
    Seconds(6.0f);
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
    const float stoppedAt = car.root->transform().position().z;
    Seconds(2.0f);
    EXPECT_NEAR(car.root->transform().position().z, stoppedAt, 0.01f);
}

TEST_F(Wheels, SteeringTurnsTheCarAndSideSlipGrowsWithTheSteerAngle) {
    float previousSlip = 0.0f;
    for (float steer : {3.0f, 8.0f, 15.0f}) {
        TearDown();
        SetUp();
        Floor();
        TestCar car = Car(Vector3(0, 0.72f, 0));
        Seconds(0.5f);
        car.body->setVelocity(Vector3(0, 0, 10.0f));
        auto* hook = car.root->AddComponent<StepHook>();
        // Hold 10 m/s with the rear wheels.
        hook->onStep = [&] { car.Motor(0.0f, std::clamp((10.0f - car.ForwardSpeed()) * 400.0f, -500.0f, 500.0f)); };
        Seconds(1.0f);
        car.Steer(steer);
        Seconds(2.0f);
        float slip = 0.0f;
        for (int i = 0; i < 2; ++i) {
            WheelHit hit;
            ASSERT_TRUE(car.wheels[i]->GetGroundHit(hit));
            slip += std::fabs(hit.sidewaysSlip) * 0.5f;
        }
        EXPECT_GT(car.body->angularVelocity().y, 0.05f) << steer;  // turning right
        EXPECT_GT(car.root->transform().position().x, 0.5f) << steer;
        EXPECT_GT(slip, previousSlip) << steer;
        previousSlip = slip;
    }
}

TEST_F(Wheels, StiffnessZeroRemovesAllGrip) {
    Floor();
    TestCar car = Car(Vector3(0, 0.72f, 0));
    Seconds(1.0f);
    for (auto* w : car.wheels) {
        WheelFrictionCurve f = w->forwardFriction(), s = w->sidewaysFriction();
        f.stiffness = 0.0f;
        s.stiffness = 0.0f;
        w->setForwardFriction(f);
        w->setSidewaysFriction(s);
    }
    car.Motor(500.0f, 500.0f);
    car.body->setVelocity(Vector3(3.0f, 0, 0));  // sliding sideways
    Seconds(1.0f);
    EXPECT_NEAR(car.ForwardSpeed(), 0.0f, 0.01f);
    EXPECT_NEAR(car.body->velocity().x, 3.0f, 0.05f);
    EXPECT_GT(car.wheels[0]->rpm(), 100.0f);  // the wheels spin freely
}

// A parked car on a 10 degree slope, brakes on, holds its place: with Bullet free to put it to
// sleep, and kept awake so the wheels must hold it every step.
TEST_F(Wheels, ParkedCarOnATenDegreeSlopeStaysWithinOneCentimetre) {
    for (int variant = 0; variant < 3; ++variant) {
        const bool keepAwake = variant > 0;
        const bool mesh = variant == 2;
        TearDown();
        SetUp();
        const Quaternion slope = Quaternion::Euler(-10.0f, 0.0f, 0.0f);  // rising along +z
        if (mesh) MeshGround(40, 40, [](float, float) { return 0.0f; }, slope);
        else Floor(Vector3(100, 1, 100), Vector3::zero, slope);
        TestCar car = Car(slope * Vector3(0, 0.72f, 0), slope);
        car.Brake(3000.0f);
        if (keepAwake) {
            car.root->AddComponent<StepHook>()->onStep = [&] { car.body->WakeUp(); };
        }
        Seconds(2.0f);
        const Vector3 start = car.root->transform().position();
        float maxSpeed = 0.0f;
        car.root->AddComponent<StepHook>()->onStep = [&] {
            maxSpeed = std::max(maxSpeed, car.body->velocity().magnitude());
        };
        Seconds(30.0f);
        EXPECT_LT(Vector3::Distance(car.root->transform().position(), start), 0.01f) << variant;
        EXPECT_LT(maxSpeed, 0.02f) << variant;  // no jitter
        for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());
    }
}

TEST_F(Wheels, UnbrakedCarRollsDownTheSlope) {
    const Quaternion slope = Quaternion::Euler(-10.0f, 0.0f, 0.0f);
    Floor(Vector3(100, 1, 100), Vector3::zero, slope);
    TestCar car = Car(slope * Vector3(0, 0.72f, 0), slope);
    Seconds(3.0f);
    EXPECT_LT(car.ForwardSpeed(), -2.0f);
    EXPECT_LT(car.wheels[0]->rpm(), 0.0f);
}

// Wheels ride over a 10 cm kerb in a triangle mesh: the swept sphere meets its edge first, so
// the wheel climbs instead of sinking into the step.
TEST_F(Wheels, WheelsClimbAKerbInATriangleMesh) {
    MeshGround(20, 60, [](float, float z) { return z >= 0.0f ? 0.1f : 0.0f; }, Quaternion::identity, 0.5f);
    TestCar car = Car(Vector3(0, 0.72f, -10.0f));
    Seconds(0.5f);
    car.root->AddComponent<StepHook>()->onStep = [&] {
        car.Motor(0.0f, std::clamp((4.0f - car.ForwardSpeed()) * 400.0f, 0.0f, 600.0f));
    };
    float deepest = 1.0f;
    car.root->AddComponent<StepHook>()->onStep = [&] {
        for (auto* w : car.wheels) {
            Vector3 pos;
            Quaternion rot;
            w->GetWorldPose(pos, rot);
            const float ground = pos.z >= 0.0f ? 0.1f : 0.0f;
            if (w->isGrounded()) deepest = std::min(deepest, pos.y - ground);
        }
    };
    Seconds(6.0f);
    EXPECT_GT(car.root->transform().position().z, 8.0f);
    EXPECT_NEAR(car.root->transform().position().y, 0.8f, 0.03f);
    for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_GT(deepest, 0.34f);  // a wheel never sank into the ground or the step
}

TEST_F(Wheels, WheelInTheAirHangsFullyExtendedAndSpinsUpUnderMotor) {
    TestCar car = Car(Vector3(0, 10.0f, 0));
    car.body->setUseGravity(false);
    car.Motor(50.0f, 50.0f);
    Seconds(1.0f);
    for (auto* w : car.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->GetGroundHit(hit));
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 10.0f - 0.2f - 0.3f, 1e-3f);
        EXPECT_GT(w->rpm(), 0.0f);
    }
    // Falling on the ground from a height does not sink through it.
    car.body->setUseGravity(true);
    Floor();
    Seconds(4.0f);
    for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(car.root->transform().position().y, 0.7f, 0.02f);
}

TEST_F(Wheels, TheCastIgnoresTheOwnBodyButFindsOtherColliders) {
    Floor();
    TestCar car = Car(Vector3(0, 0.72f, 0));
    // A collider of the car itself right under a wheel is not ground.
    GameObject* skid = GameObject::Create("Skid");
    skid->transform().SetParent(&car.root->transform(), false);
    skid->transform().setLocalPosition(Vector3(-0.8f, -0.45f, 1.2f));
    skid->AddComponent<BoxCollider>()->setSize(Vector3(0.2f, 0.02f, 0.2f));
    Seconds(2.0f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
}

TEST_F(Wheels, TheSideOfABodyAlongsideIsNotGroundAndDoesNotPushTheCar) {
    // The right wheels' spheres reach into a body standing beside the car (the car's own body
    // clears it): the tyres stand on the floor under them, and nothing pushes the car sideways.
    Floor();
    GameObject* wall = GameObject::Create("Alongside");
    wall->transform().setPosition(Vector3(1.5f, 1.0f, 0));
    wall->AddComponent<BoxCollider>()->setSize(Vector3(1.0f, 2.0f, 20.0f));
    wall->AddComponent<Rigidbody>()->setIsKinematic(true);
    TestCar car = Car(Vector3(0, 0.72f, 0));
    Seconds(2.0f);
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << w->gameObject().name();
        EXPECT_EQ(hit.collider->gameObject().name(), "Floor") << w->gameObject().name();
        EXPECT_GT(hit.normal.y, 0.99f);
    }
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.01f);
    EXPECT_NEAR(car.root->transform().position().y, 0.7f, 0.02f);
    const Vector3 v = car.body->velocity();
    EXPECT_LT(std::hypot(v.x, v.z), 0.01f);
}

// Pressed down far beyond what the springs hold, the wheels stop at full compression on their
// bump stops instead of sinking into the ground; the bump stop does not grip, the tyre does.
TEST_F(Wheels, AFullyCompressedWheelIsSolidAndSlidesWithoutFriction) {
    Floor();
    TestCar car = Car(Vector3(0, 0.72f, 0));
    auto* press = car.root->AddComponent<StepHook>();
    press->onStep = [&] { car.body->AddForce(Vector3(0, -20.0f * 9.81f * 1000.0f, 0)); };
    Seconds(1.5f);
    for (auto* w : car.wheels) {
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(w->compression(), 0.3f, 1e-3f);
        EXPECT_GT(pos.y - w->radius(), -0.01f) << w->gameObject().name();
    }
    // Tyres without grip, sliding on the bump stops: nothing holds the car back.
    for (auto* w : car.wheels) {
        WheelFrictionCurve c = w->forwardFriction();
        c.stiffness = 0.0f;
        w->setForwardFriction(c);
        w->setSidewaysFriction(c);
    }
    car.body->setVelocity(Vector3(0, 0, 5));
    Seconds(0.5f);
    EXPECT_NEAR(car.ForwardSpeed(), 5.0f, 0.05f);
}

// Without a body to belong to, a wheel collider is no obstacle.
TEST_F(Wheels, AWheelWithoutABodyBlocksNothing) {
    Floor();
    GameObject* loose = GameObject::Create("Loose");
    loose->transform().setPosition(Vector3(0, 2, 0));
    loose->AddComponent<WheelCollider>()->setRadius(0.5f);
    GameObject* box = Box(Vector3(0, 4, 0), 1.0f, Vector3(0.5f, 0.5f, 0.5f));
    Seconds(1.5f);
    EXPECT_NEAR(box->transform().position().y, 0.25f, 0.02f);
}

}  // namespace
}  // namespace physics_test

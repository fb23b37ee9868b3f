// Physics components from scene data, and copies of them.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using SceneData = PhysicsTest;

TEST_F(SceneData, GarageSceneLoadsAndItsCarStandsOnItsWheels) {
    ASSERT_TRUE(engine->LoadSceneNow("Garage")) << log->Dump();
    GameObject* car = GameObject::Find("Car");
    ASSERT_NE(car, nullptr);
    auto* rb = car->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 1000.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    // The slash path picks the wheel under the car, so the radius, spring and friction values
    // below are read from that one child.
    auto* fl = GameObject::Find("Car/FL")->GetComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(fl->radius(), 0.35f);
    EXPECT_FLOAT_EQ(fl->suspensionSpring().spring, 35000.0f);
    EXPECT_FLOAT_EQ(fl->sidewaysFriction().asymptoteValue, 0.75f);
    auto* sensor = GameObject::Find("Car/Sensor")->GetComponent<SphereCollider>();
    EXPECT_TRUE(sensor->isTrigger());
    // Let the suspension settle first: the grounded and near-zero speed checks below hold only
    // once the car has come to rest.
    Seconds(3.0f);
    EXPECT_NEAR(rb->centerOfMass().z, 0.2f, 1e-5f);
    // The sensor sits on a child object, yet its collider must belong to the body on the car above
    // it.
    EXPECT_EQ(sensor->attachedRigidbody(), rb);
    for (const char* name : {"Car/FL", "Car/FR", "Car/RL", "Car/RR"}) {
        EXPECT_TRUE(GameObject::Find(name)->GetComponent<WheelCollider>()->isGrounded()) << name;
    }
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    // The door hangs on its hinge.
    GameObject* door = GameObject::Find("Door");
    EXPECT_NE(door->GetComponent<HingeJoint>(), nullptr);
    // Measured after the three seconds, so a hinge that is present but does not hold shows up as a
    // drop of more than 5 cm.
    EXPECT_NEAR(door->transform().position().y, 1.0f, 0.05f);
}

TEST_F(SceneData, InstantiateCopiesTheTuning) {
    ASSERT_TRUE(engine->LoadSceneNow("Garage")) << log->Dump();
    GameObject* car = GameObject::Find("Car");
    GameObject* copy = Instantiate(car, Vector3(10, 0.8f, 0), Quaternion::identity);
    auto* rb = copy->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 1000.0f);
    // Search below the copy's own transform; a lookup by scene path could return the original's
    // wheel.
    auto* fl = copy->transform().Find("FL")->gameObject().GetComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(fl->forwardFriction().extremumSlip, 0.4f);
    EXPECT_TRUE(copy->transform().Find("Sensor")->gameObject().GetComponent<Collider>()->isTrigger());
    Seconds(2.0f);
    // Both cars settle during the same two seconds, so ride heights within 1 cm of each other mean
    // mass and springs act alike on both.
    EXPECT_NEAR(copy->transform().position().y, car->transform().position().y, 0.01f);
    // A copied wheel must push on the copy's body; a reference still pointing at the original
    // would drive the wrong car.
    EXPECT_NE(fl->attachedBody(), car->GetComponent<Rigidbody>());
    EXPECT_EQ(fl->attachedBody(), rb);
}

TEST_F(SceneData, UnknownFieldIsALoadError) {
    testing_support::ScratchDir dir{"physics-data"};
    dir.Write("build.json", R"({"scenes": [{"name": "Bad", "path": "scenes/Bad.json"}]})");
    dir.Write("tags.json", R"({"tags": []})");
    dir.Write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Rigidbody", "weight": 3}]}]})");
    // Destroy the fixture's engine first: the assignment below builds its right-hand side before
    // releasing the old value, so two engines would otherwise exist at once.
    engine.reset();
    EngineOptions options;
    options.contentDir = dir.path();
    engine = std::make_unique<Engine>(options);
    // Index 0 is the only entry in the build.json written above.
    EXPECT_FALSE(engine->LoadSceneNow(0));
    // Failing is not enough: the log must also name the offending key.
    EXPECT_NE(log->Dump().find("weight"), std::string::npos);
}

}  // namespace
}  // namespace physics_test

// Hinges and configurable joints: limits, springs, breaking and removal.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Joints = PhysicsTest;

class BreakEars : public Component, public JointBreakListener {
public:
    int breaks = 0;
    float force = 0.0f;
    void OnJointBreak(float f) override {
        ++breaks;
        force = f;
    }
};

// A 10 kg door hanging from the world by a hinge along z at its top edge.
struct Door {
    GameObject* go;
    Rigidbody* rb;
    HingeJoint* hinge;
};

Door MakeDoor(float breakForce) {
    Door d;
    d.go = PhysicsTest::Box(Vector3(0, 5, 0), 10.0f, Vector3(1, 2, 0.1f), "Door");
    d.rb = d.go->GetComponent<Rigidbody>();
    d.hinge = d.go->AddComponent<HingeJoint>();
    d.hinge->setAnchor(Vector3(0, 1, 0));
    d.hinge->setAxis(Vector3(0, 0, 1));
    d.hinge->setBreakForce(breakForce);
    return d;
}

TEST_F(Joints, HingeHoldsTheBodyAtItsAnchorAndSwingsAboutItsAxis) {
    Door d = MakeDoor(Joint::Infinity);
    d.rb->AddForceAtPosition(Vector3(5, 0, 0), Vector3(0, 4, 0), ForceMode::Impulse);
    Seconds(0.5f);
    // The anchor stays where it was; the door swung sideways about z only.
    EXPECT_LT(Vector3::Distance(d.go->transform().TransformPoint(Vector3(0, 1, 0)), Vector3(0, 6, 0)), 0.01f);
    EXPECT_GT(std::fabs(d.hinge->angle()), 5.0f);
    EXPECT_LT(std::fabs(d.go->transform().forward().x), 1e-3f);
}

TEST_F(Joints, HingeLimitsAndSpringHoldTheAngle) {
    Door d = MakeDoor(Joint::Infinity);
    d.hinge->setUseLimits(true);
    d.hinge->setLimits({-10.0f, 10.0f, 0.0f});
    d.rb->setAngularVelocity(Vector3(0, 0, 5));
    Seconds(0.5f);
    EXPECT_LT(std::fabs(d.hinge->angle()), 11.0f);

    d.hinge->setUseLimits(false);
    d.hinge->setUseSpring(true);
    d.hinge->setSpring({2000.0f, 200.0f, 30.0f});
    Seconds(4.0f);
    // Gravity pulls the door back down a little from the spring's 30 degrees.
    EXPECT_NEAR(std::fabs(d.hinge->angle()), 30.0f, 6.0f);
    EXPECT_LT(d.rb->angularVelocity().magnitude(), 0.05f);
}

TEST_F(Joints, HingeBreaksAtItsBreakForceAndSaysSo) {
    // Weight 98 N: a 200 N hinge holds it, until a 50 kg load hangs on as well.
    Door d = MakeDoor(200.0f);
    auto* ears = d.go->AddComponent<BreakEars>();
    Seconds(1.0f);
    EXPECT_EQ(ears->breaks, 0);
    EXPECT_NEAR(d.go->transform().position().y, 5.0f, 0.01f);
    EXPECT_NEAR(d.hinge->currentForce().y, 98.1f, 5.0f);
    auto* hook = d.go->AddComponent<StepHook>();
    hook->onStep = [&] { d.rb->AddForce(Vector3(0, -500.0f, 0)); };
    Steps(2);
    EXPECT_EQ(ears->breaks, 1);
    EXPECT_GT(ears->force, 200.0f);
    Seconds(0.5f);
    EXPECT_EQ(d.go->GetComponent<HingeJoint>(), nullptr);  // the joint is gone
    EXPECT_LT(d.go->transform().position().y, 3.0f);       // and the door falls
    EXPECT_EQ(ears->breaks, 1);
}

TEST_F(Joints, ConfigurableJointLocksAndLimitsPerAxisAndCanBeRemoved) {
    GameObject* car = Box(Vector3(0, 5, 0), 100.0f, Vector3(1, 1, 2), "Car");
    car->GetComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* trailer = Box(Vector3(0, 5, -3), 50.0f, Vector3(1, 1, 2), "Trailer");
    auto* joint = trailer->AddComponent<ConfigurableJoint>();
    joint->setAutoConfigureConnectedAnchor(false);
    joint->setConnectedBody(car->GetComponent<Rigidbody>());
    joint->setAnchor(Vector3(0, 0, 1.5f));
    joint->setConnectedAnchor(Vector3(0, 0, -1.5f));
    joint->xMotion = ConfigurableJointMotion::Locked;
    joint->yMotion = ConfigurableJointMotion::Limited;
    joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = ConfigurableJointMotion::Locked;
    joint->angularYMotion = ConfigurableJointMotion::Locked;
    joint->angularZMotion = ConfigurableJointMotion::Locked;
    joint->setLinearLimit({0.2f, 0.0f});
    Seconds(2.0f);
    // Hitch points meet within the 0.2 m vertical play.
    const Vector3 hitch = trailer->transform().TransformPoint(Vector3(0, 0, 1.5f));
    EXPECT_NEAR(hitch.x, 0.0f, 0.01f);
    EXPECT_NEAR(hitch.z, -1.5f, 0.02f);
    EXPECT_NEAR(hitch.y, 5.0f - 0.2f, 0.03f);
    EXPECT_LT(Quaternion::Angle(trailer->transform().rotation(), Quaternion::identity), 1.0f);

    Object::Destroy(joint);
    Seconds(1.0f);
    EXPECT_LT(trailer->transform().position().y, 1.0f);
}

TEST_F(Joints, JointWithoutABodySaysSoOnce) {
    GameObject* go = GameObject::Create("Loose");
    go->AddComponent<HingeJoint>();
    Steps(3);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "[Loose] Joint without a Rigidbody")) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning), 1) << log->Dump();
}

}  // namespace
}  // namespace physics_test

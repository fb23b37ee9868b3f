/*
 * Tests derive from PhysicsTest, populate the scene with its static builders and then advance the
 * engine by whole frames, with Seconds turning a time into a frame count. Code that must act
 * during the run, such as pushing a body, goes into a StepHook on one of the objects. The builders
 * are public and static so that free functions can call them too. TestCar holds plain pointers to
 * objects in the scene, so it is of use only while they exist.
 */
#pragma once
// Shared set-up for the physics tests: an engine on the physics fixture content, and builders
// for the usual scenery (a floor, boxes, a four-wheeled test car).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Core.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/EngineFixture.h"

namespace physics_test {

using namespace engine;

// Runs a callback in every FixedUpdate of its object.
class StepHook : public Component {
public:
    std::function<void()> onStep;
    void FixedUpdate() override {
        // An empty std::function throws when called, so a hook may sit on an object before its
        // callback is set.
        if (onStep) onStep();
    }
};

struct TestCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // FL, FR, RL, RR

    // Torques are per wheel, not shared by the axle: Motor(0, 300) puts 300 on both rear wheels.
    void Motor(float front, float rear) {
        wheels[0]->setMotorTorque(front);
        wheels[1]->setMotorTorque(front);
        wheels[2]->setMotorTorque(rear);
        wheels[3]->setMotorTorque(rear);
    }
    void Brake(float torque) {
        for (auto* w : wheels) w->setBrakeTorque(torque);
    }
    void Steer(float deg) {
        wheels[0]->setSteerAngle(deg);
        wheels[1]->setSteerAngle(deg);
    }
    float ForwardSpeed() const { return Vector3::Dot(body->velocity(), root->transform().forward()); }
};

class PhysicsTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("physics"); }

    // One physics step per headless frame.
    void Steps(int n) { Frames(n); }
    // The added half rounds to the nearest step: 0.5 s gives 25.5, cut to 25, even if the division
    // lands just under 25.
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }

public:
    static GameObject* Floor(const Vector3& size = Vector3(400, 1, 400), const Vector3& top = Vector3::zero,
                             const Quaternion& rot = Quaternion::identity) {
        GameObject* go = GameObject::Create("Floor");
        // `top` is the middle of the upper face, so the centre goes half a thickness down the
        // floor's own, possibly tilted, up axis.
        go->transform().SetPositionAndRotation(top - rot * Vector3(0, size.y * 0.5f, 0), rot);
        go->AddComponent<BoxCollider>()->setSize(size);
        return go;
    }

    static GameObject* Box(const Vector3& pos, float mass = 1.0f, const Vector3& size = Vector3::one,
                           const char* name = "Box") {
        GameObject* go = GameObject::Create(name);
        go->transform().setPosition(pos);
        go->AddComponent<BoxCollider>()->setSize(size);
        go->AddComponent<Rigidbody>()->setMass(mass);
        return go;
    }

    // A 1000 kg car whose wheels rest at half travel with the body's origin 0.7 m above ground.
    static TestCar Car(const Vector3& pos, const Quaternion& rot = Quaternion::identity, float mass = 1000.0f) {
        TestCar car;
        car.root = GameObject::Create("Car");
        car.root->transform().SetPositionAndRotation(pos, rot);
        auto* box = car.root->AddComponent<BoxCollider>();
        box->setCenter(Vector3(0, 0.3f, 0));
        box->setSize(Vector3(1.6f, 0.4f, 3.4f));
        car.body = car.root->AddComponent<Rigidbody>();
        car.body->setMass(mass);
        car.body->setCenterOfMass(Vector3::zero);
        // Wheel mounts sit 0.2 m below the origin. At a ride height of 0.7 m that leaves 0.5 m to
        // the ground: half the 0.3 m travel plus the 0.35 m radius.
        const Vector3 at[4] = {{-0.8f, -0.2f, 1.2f}, {0.8f, -0.2f, 1.2f}, {-0.8f, -0.2f, -1.2f}, {0.8f, -0.2f, -1.2f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create(names[i]);
            w->transform().SetParent(&car.root->transform(), false);
            w->transform().setLocalPosition(at[i]);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->setRadius(0.35f);
            wc->setSuspensionDistance(0.3f);
            wc->setSuspensionSpring({35000.0f, 4500.0f, 0.5f});
            wc->ConfigureVehicleSubsteps(40.0f, 100, 20);
            car.wheels[i] = wc;
        }
        return car;
    }
};

}  // namespace physics_test

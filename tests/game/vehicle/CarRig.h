/*
 * Assembles a small car from code and opens its inner steps, so a test can set engine speed,
 * pedals or wheel slip and then run a single stage. MakeCar builds everything under an inactive
 * root and activates it last, so the components wake with their wheels, gears and tuning in place.
 * The car declines regular updates, which leaves the test to call the stages in the order it
 * wants.
 */
#pragma once
// A two-wheeled CarController built in code, with the stages and state open to tests, and
// wheels whose measured slips a test can stage.
#include <functional>

#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshGenerators.h"
#include "game/vehicle/CarController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {

// The using lines republish inherited members as public, and the Stage methods write measured
// values straight into the wheel.
class WheelProbe : public game::Wheel {
public:
    void StageSlip(float forwardNormalized) { forwardSlipNormalized_ = forwardNormalized; }
    void StageSuspension(float pos) { suspensionPos_ = pos; }
    using Wheel::ApplyAntiRollForce;
    using Wheel::ApplyBrake;
    using Wheel::ApplyStiffness;
};

class CarProbe : public game::CarController {
public:
    using CarController::BrakeStage;
    using CarController::HelpAngularVelocity;
    using CarController::EngineStage;
    using CarController::SteeringStage;
    using CarController::TransmissionStage;
    // The qualified name bypasses virtual dispatch, so VehicleController's own version of the step
    // runs.
    void BaseStep() { VehicleController::FixedUpdateVehicle(); }
    void SetRpm(float rpm) { engineRPM_ = rpm; }
    // Writes the pedal values directly, with no car control involved.
    void SetPedals(float accel, float brake) {
        currentAcceleration_ = accel;
        currentBrake_ = brake;
    }
    // The physics step is run by the tests themselves.
    bool WantsUpdates() const override { return false; }
};

// Plain pointers to objects that live in the scene; the struct frees nothing.
struct CarRig {
    CarProbe* car = nullptr;
    WheelProbe* front = nullptr;
    WheelProbe* rear = nullptr;
    engine::Rigidbody* body = nullptr;
};

// Front steering wheel, rear drive wheel, 1.4 m apart; `configure` sets tuning before creation.
inline CarRig MakeCar(const engine::Vector3& at, const std::function<void(CarProbe&)>& configure = {}) {
    CarRig rig;
    engine::GameObject* root = engine::GameObject::Create("Car");
    root->SetActive(false);
    root->transform().setPosition(at);
    rig.body = root->AddComponent<engine::Rigidbody>();
    rig.body->setMass(200.0f);
    root->AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(0.4f, 0.4f, 1.4f));
    // A vehicle is measured from its meshes.
    root->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::MeshGenerators::Box(engine::Vector3(0.4f, 0.4f, 1.4f)));
    root->AddComponent<engine::MeshRenderer>();
    engine::GameObject* com = engine::GameObject::Create("COM");
    com->transform().SetParent(&root->transform(), false);
    com->transform().setLocalPosition(engine::Vector3(0, 0.5f, 0));
    auto wheel = [&](const char* name, float z, bool front) {
        engine::GameObject* w = engine::GameObject::Create(name);
        w->transform().SetParent(&root->transform(), false);
        // The height equals the radius, so the undeflected wheel's lowest point is level with the
        // root: 0.32 - 0.32 = 0.
        w->transform().setLocalPosition(engine::Vector3(0, 0.32f, z));
        w->AddComponent<engine::WheelCollider>()->setRadius(0.32f);
        auto* probe = w->AddComponent<WheelProbe>();
        probe->SteerPercent = front ? 1.0f : 0.0f;
        probe->DriveWheel = !front;
        probe->MaxBrakeTorque = 1000.0f;
        probe->HandBrakeWheel = !front;
        return probe;
    };
    rig.front = wheel("Front", 0.7f, true);
    rig.rear = wheel("Rear", -0.7f, false);
    rig.car = root->AddComponent<CarProbe>();
    rig.car->COM = &com->transform();
    rig.car->Wheels = {rig.front, rig.rear};
    // Equal keys make the curve flat, so torque doesn't vary with engine speed between them.
    rig.car->Engine.MotorTorqueFromRpmCurve = engine::AnimationCurve({{0, 1}, {10, 1}});
    rig.car->Gearbox.GearsRatio = {2, 1};
    rig.car->Gearbox.MainRatio = 1;
    rig.car->StartEngineInAwake = true;
    // Runs after the defaults so that it can override them, and before activation so that waking
    // sees the result. An empty function is skipped because calling it would throw.
    if (configure) configure(*rig.car);
    root->SetActive(true);
    return rig;
}

}  // namespace vehicle_tests

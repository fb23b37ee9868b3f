#pragma once
// TrailerController: a vehicle without an engine that a car tows. The car finds it through its
// connector trigger and hitches or unhitches it with TryConnectDisconnectTrailer.
//
// Hitching adds a configurable joint from the trailer to the car's body, configured with the two
// vehicles aligned; its linear limit starts at the distance between the hitch points and closes.
// The trailer's lamps are chained behind the car's while it is hitched.
//
// Physics step, in order (after the vehicle base step):
//   1. the support leg moves toward its target (raised while hitched) at 1 m/s;
//   2. a joint that broke while hitched makes the car unhitch;
//   3. a joint left over while unhitched is removed;
//   4. right after hitching the trailer is held still until the hitch points meet (5 cm);
//   5. wheels: while the limit closes it shrinks by ConnectSpeed x step of the rest (0 below
//      1 cm) and the wheels roll free; towed, they follow the car's brake (no drive torque in
//      neutral); parked, they hold full brake.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Joint.h"
#include "game/vehicle/VehicleController.h"

namespace game {

class CarController;
class CarLighting;

// Settings of the hitch joint. Axes are the joint's: x along Axis (up by default: the yaw
// hinge), y and z across it.
struct ConfigurableJointConfig {
    engine::Vector3 Axis = engine::Vector3(0, 1, 0);  // trailer-local primary axis
    engine::ConfigurableJointMotion XMotion = engine::ConfigurableJointMotion::Locked;
    engine::ConfigurableJointMotion YMotion = engine::ConfigurableJointMotion::Limited;
    engine::ConfigurableJointMotion ZMotion = engine::ConfigurableJointMotion::Locked;
    engine::ConfigurableJointMotion AngularXMotion = engine::ConfigurableJointMotion::Limited;
    engine::ConfigurableJointMotion AngularYMotion = engine::ConfigurableJointMotion::Limited;
    engine::ConfigurableJointMotion AngularZMotion = engine::ConfigurableJointMotion::Limited;
    float HighAngularXLimit = 100.0f;     // degrees of turn about the axis, one way
    float LowAngularXLimit = -100.0f;     // degrees, the other way
    float AngularYLimit = 20.0f;          // degrees either way about the joint's y
    float AngularZLimit = 13.0f;          // degrees either way about the joint's z
    float BrakeForce = 5000000.0f;        // N at which the hitch breaks
    float BreakTorque = 5000000.0f;       // N m at which the hitch breaks
};

class TrailerController : public VehicleController {
public:
    static constexpr float kSupportSpeed = 1.0f;         // m/s of the support leg
    static constexpr float kLimitSpring = 10000000.0f;   // N/m pulling the hitch points together
    static constexpr float kLimitDamper = 1000000.0f;    // N s/m
    static constexpr float kRollingTorque = 0.0000001f;  // N m: keeps the wheels free to roll

    engine::Ref<engine::Transform> TrailerConnectorPosition;  // the trailer's hitch point
    engine::Ref<engine::GameObject> TrailerSupportObject;    // the support leg
    engine::Vector3 ConnectedSupportPosition;                  // leg's local position when hitched (raised)
    engine::Vector3 DisconnectedSupportPosition;               // leg's local position when parked (lowered)
    float ConnectSpeed = 2.0f;  // 1/s: fraction of the remaining limit closed per second
    ConfigurableJointConfig JointConfig;
    engine::Ref<game::CarLighting> CarLighting;  // the trailer's lamps, chained behind the car's

    CarController* ConnectedToCar() const { return connectedToCar_.get(); }
    engine::ConfigurableJoint* ConfigurableJoint() const { return joint_.get(); }
    engine::Vector3 SupportTargetPos;
    bool AfterJointCreate = false;

    // Hitch to `car`, or unhitch when it is null.
    void ConnectVehicle(CarController* car);

protected:
    bool AwakeVehicle() override;
    void FixedUpdateVehicle() override;

private:
    void CreateJoint(CarController& car);
    void MoveSupport(float dt);
    void DriveWheels(float dt);

    engine::Ref<CarController> connectedToCar_;
    engine::Ref<engine::ConfigurableJoint> joint_;
    bool hadJoint_ = false;
};

}  // namespace game

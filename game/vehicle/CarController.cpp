/*
 * Ties the motor vehicle together: it picks the driver, runs the engine, gearbox, brake and
 * steering stages in a fixed order on each physics step, and handles entering, leaving and trailer
 * hitching. AwakeVehicle has to succeed before the stages have their setup. Trigger callbacks only
 * record which trailer is within reach; the hitch itself changes in TryConnectDisconnectTrailer.
 */
#include "game/vehicle/CarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/ActionExtentions.h"
#include "game/common/MaskExtentions.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrailerController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using ActionExtentions::SafeInvoke;

ICarControl* CarController::CarControl() const {
    // The driver is a component; once it is destroyed the car has no driver.
    return carControlOwner_ ? carControl_ : nullptr;
}

void CarController::SetCarControl(ICarControl* control) {
    carControl_ = control;
    // ICarControl is not itself a component type, so the cast finds the component behind the
    // interface, whose lifetime the owner reference tracks. A null control, or one that is no
    // component, leaves the car without a driver.
    carControlOwner_ = dynamic_cast<engine::Component*>(control);
    if (!carControlOwner_) carControl_ = nullptr;
}

bool CarController::AwakeVehicle() {
    if (!VehicleController::AwakeVehicle()) return false;
    // A driver assigned before this point is kept; otherwise the first component on this object
    // that implements ICarControl is taken.
    if (!CarControl()) {
        for (engine::Component* c : gameObject().GetComponents<engine::Component>()) {
            if (auto* control = dynamic_cast<ICarControl*>(c)) {
                SetCarControl(control);
                break;
            }
        }
    }
    SetupTransmission();
    SetupEngine();
    SetupSteering();
    return true;
}

void CarController::FixedUpdateVehicle() {
    VehicleController::FixedUpdateVehicle();
    const float dt = engine::Time::deltaTime();
    EngineStage(dt);
    TransmissionStage(dt);
    BrakeStage();
    SteeringStage(dt);
    SteerWheelVisual();
}

void CarController::ResetVehicle() {
    VehicleController::ResetVehicle();
    engineRPM_ = Engine.MinRPM;
    // Gear 0 is neutral. Gear numbers start at -1 for reverse while AllGearsRatio starts at index
    // 0, so neutral reads index 1 and first gear index 2.
    setCurrentGear(0);
}

void CarController::OnDisable() {
    startSequenceRunning_ = false;
    StartEngineSequence = engine::CoroutineHandle{};
}

void CarController::EnterInCar() {
    PlayerController* rig = PlayerController::GetOrCreatePlayerController();
    if (!rig) return;
    // Leaving is enabled only once the rig has accepted this car.
    if (rig->Initialize(this)) rig->setCanExitFromCar(true);
}

void CarController::ExitFromCar() {
    // Uses the existing rig only; unlike EnterInCar, it never creates one.
    if (PlayerController* rig = PlayerController::Instance()) rig->ExitFromCar();
}

TrailerController* CarController::ConnectedTrailer() const { return connectedTrailer_.get(); }
TrailerController* CarController::NearestTrailer() const { return nearestTrailer_.get(); }

void CarController::OnTriggerEnter(engine::Collider& other) {
    if (!MaskExtentions::LayerInMask(TrailerConnectorMask, other.gameObject().layer())) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    canConnectTrailer_ = true;
    // The connector collider may sit on a child, so the trailer is looked up on the object that
    // owns the rigid body.
    nearestTrailer_ = body->gameObject().GetComponent<TrailerController>();
}

void CarController::OnTriggerExit(engine::Collider& other) {
    // While hitched, leaving the trigger changes nothing, so the nearest trailer stays recorded
    // and can be hitched again after a disconnect.
    if (connectedTrailer_) return;
    if (!MaskExtentions::LayerInMask(TrailerConnectorMask, other.gameObject().layer())) return;
    nearestTrailer_ = nullptr;
    canConnectTrailer_ = false;
}

void CarController::TryConnectDisconnectTrailer() {
    if (!connectedTrailer_ && !nearestTrailer_) return;
    if (connectedTrailer_) {
        TrailerController* trailer = connectedTrailer_.get();
        // The link is cleared before the trailer is told, so anything that asks for
        // ConnectedTrailer during that call already sees none.
        connectedTrailer_ = nullptr;
        trailer->ConnectVehicle(nullptr);
    } else {
        connectedTrailer_ = nearestTrailer_.get();
        connectedTrailer_->ConnectVehicle(this);
    }
    // Raised for both hitching and unhitching; a listener tells them apart by whether
    // ConnectedTrailer is null.
    SafeInvoke(OnConnectTrailer);
}

SKY_COMPONENT(CarController, game::VehicleController) {
    t.Field("TrailerConnectorMask", &CarController::TrailerConnectorMask);
    t.Field("TrailerConnectorPosition", &CarController::TrailerConnectorPosition);
    t.Field("SteerWheelMaxAngle", &CarController::SteerWheelMaxAngle);
    t.Field("SteerWheel", &CarController::SteerWheel);
    t.Field("BlockControl", &CarController::BlockControl);
    t.Field("StartEngineInAwake", &CarController::StartEngineInAwake);
    t.Field("StartEngineDellay", &CarController::StartEngineDellay);
    t.Field("Engine", &CarController::Engine);
    t.Field("EngineDamageableObject", &CarController::EngineDamageableObject);
    t.Field("Gearbox", &CarController::Gearbox);
    t.Field("Steer", &CarController::Steer);
    // Operations are reachable by name through the type registry, so renaming a string here breaks
    // callers without a compile error.
    t.Op("StartEngine", &CarController::StartEngine);
    t.Op("StopEngine", &CarController::StopEngine);
    t.Op("NextGear", &CarController::NextGear);
    t.Op("PrevGear", &CarController::PrevGear);
    t.Op("EnterInCar", &CarController::EnterInCar);
    t.Op("ExitFromCar", &CarController::ExitFromCar);
    t.Op("TryConnectDisconnectTrailer", &CarController::TryConnectDisconnectTrailer);
}

}  // namespace game

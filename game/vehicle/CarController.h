#pragma once
// CarController: the vehicle of every motor vehicle. It reads its driver through ICarControl.
//
// Physics step, in order:
//   1. the vehicle base step (speed, velocity angle, grounded);
//   2. EngineStage: throttle and brake from the driver (pedals swap in automatic reverse),
//      traction control, engine health, the cut-off in progress, the RPM model (target from the
//      wheels through the gear, or free-revving), the rev limiter, turbo and boost;
//   3. TransmissionStage: drive torque per drive wheel through the gear (none while shifting,
//      opposing a wheel that overruns the gear), the shift timer, automatic shifting;
//   4. BrakeStage: hand brake, standstill burnout, anti-lock, or plain brakes;
//   5. SteeringStage: drift help (counter-steer and yaw-rate help), speed-limited and
//      rate-limited steering, direction correction, then the steering-wheel visual.
// Engine start is a timed sequence of StartEngineDellay seconds; a damaged engine may fail it.
//
// A trailer is hitched through the connector trigger (TryConnectDisconnectTrailer); entering and
// leaving (EnterInCar, ExitFromCar) go through the player's rig.
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Layers.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/VehicleConfigs.h"
#include "game/vehicle/VehicleController.h"

namespace game {

class DamageableObject;
class TrailerController;

class CarController : public VehicleController {
public:
    // --- trailer connector ---
    engine::LayerMask TrailerConnectorMask;
    engine::Ref<engine::Transform> TrailerConnectorPosition;
    engine::Action<> OnConnectTrailer;
    bool CanConnectTrailer() const { return canConnectTrailer_; }
    TrailerController* ConnectedTrailer() const;
    TrailerController* NearestTrailer() const;

    // --- steering wheel visual ---
    float SteerWheelMaxAngle = 0.0f;   // degrees of steering-wheel turn at full lock
    engine::Ref<engine::Transform> SteerWheel;
    float SteerWheelStartXAngle = 0.0f;  // degrees, 0..360

    // --- driver ---
    ICarControl* CarControl() const;
    void SetCarControl(ICarControl* control);
    bool BlockControl = false;

    // --- engine ---
    bool StartEngineInAwake = false;
    float StartEngineDellay = 0.5f;  // s
    EngineConfig Engine;
    engine::Ref<DamageableObject> EngineDamageableObject;
    engine::Action<float> OnStartEngineAction;
    engine::Action<> OnStopEngineAction;
    engine::Action<> BackFireAction;
    float MaxMotorTorque = 0.0f;  // N m, per drive wheel
    float CutOffTimer = 0.0f;     // s
    bool InCutOff = false;
    engine::CoroutineHandle StartEngineSequence;

    bool EngineIsOn() const { return engineIsOn_; }
    float EngineRPM() const { return engineRPM_; }
    float TargetRPM() const { return targetRPM_; }
    float EngineLoad() const { return engineLoad_; }
    float CurrentAcceleration() const { return currentAcceleration_; }
    float CurrentTurbo() const { return currentTurbo_; }
    float CurrentBrake() const { return currentBrake_; }
    float BoostAmount() const { return boostAmount_; }
    void setBoostAmount(float s) { boostAmount_ = s; }
    bool InBoost() const { return inBoost_; }
    float TCSMultiplayer() const { return tcsMultiplayer_; }
    float MaxRPM() const { return Engine.MaxRPM; }
    float MinRPM() const { return Engine.MinRPM; }
    float EngineHealth() const;
    float CurrentMotorTorque() const;

    void StartEngine();
    void StopEngine();
    void PlayBackfireWithProbability();
    void PlayBackfireWithProbability(float probability);

    // --- gearbox ---
    GearboxConfig Gearbox;
    engine::Action<int> OnChangeGearAction;
    float ChangeGearTimer = 0.0f;  // s left of the present shift
    std::vector<float> AllGearsRatio;  // reverse, neutral, forward gears; final drive included
    std::vector<engine::Ref<Wheel>> DriveWheels;

    int CurrentGear() const { return currentGear_; }
    void setCurrentGear(int gear);
    int CurrentGearIndex() const { return currentGear_ + 1; }
    bool InChangeGear() const { return ChangeGearTimer > 0.0f; }
    void NextGear();
    void PrevGear();

    // --- steering and brakes ---
    SteerConfig Steer;
    float PrevSteerAngle = 0.0f;     // degrees
    float CurrentSteerAngle = 0.0f;  // degrees
    std::vector<engine::Ref<Wheel>> SteeringWheels;
    bool ABSIsActive() const { return absIsActive_; }
    float HorizontalControl() const;
    bool InHandBrake() const;
    // Throttle and brake together below 5 m/s: the drive wheels spin free, the others hold.
    bool InBurnout() const;

    // --- hooks of the player binding ---
    void EnterInCar();
    void ExitFromCar();
    virtual void TryConnectDisconnectTrailer();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void ResetVehicle() override;
    // A sequence stops with its object; a later start must not see it as still running.
    void OnDisable() override;

protected:
    bool AwakeVehicle() override;
    void FixedUpdateVehicle() override;

    void SetupTransmission();
    void SetupEngine();
    void SetupSteering();
    void EngineStage(float dt);
    void TransmissionStage(float dt);
    void BrakeStage();
    void SteeringStage(float dt);
    void SteerWheelVisual();
    void HelpAngularVelocity(float dt);
    engine::Routine StartEngineRoutine();

    bool engineIsOn_ = false;
    float engineRPM_ = 0.0f;
    float targetRPM_ = 0.0f;
    float engineLoad_ = 0.0f;
    float currentAcceleration_ = 0.0f;
    float currentTurbo_ = 0.0f;
    float currentBrake_ = 0.0f;
    float boostAmount_ = 0.0f;
    bool inBoost_ = false;
    float tcsMultiplayer_ = 1.0f;
    int currentGear_ = 0;
    bool absIsActive_ = false;
    bool startSequenceRunning_ = false;

private:
    engine::Ref<engine::Component> carControlOwner_;
    ICarControl* carControl_ = nullptr;
    bool canConnectTrailer_ = false;
    engine::Ref<TrailerController> connectedTrailer_;
    engine::Ref<TrailerController> nearestTrailer_;
};

}  // namespace game

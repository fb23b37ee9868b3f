// The engine stage of CarController: controls, traction control, the RPM model, rev limiter,
// turbo, boost, the torque factor, and the timed engine start.
#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/common/ActionExtentions.h"
#include "game/damage/DamageableObject.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using ActionExtentions::SafeInvoke;
using engine::Mathf;

void CarController::SetupEngine() {
    const size_t drive = DriveWheels.size();
    if (drive == 0) {
        engine::Debug::LogError(engine::Format("[{0}] Car without drive wheels", gameObject().name()));
    }
    // Without drive wheels there is no share to give; the car simply gets no drive.
    MaxMotorTorque = drive > 0 ? Engine.MaxMotorTorque / static_cast<float>(drive) : 0.0f;
    boostAmount_ = Engine.BoostAmount;
    if (StartEngineInAwake) {
        engineIsOn_ = true;
        engineRPM_ = Engine.MinRPM;
    }
}

float CarController::EngineHealth() const {
    return EngineDamageableObject ? EngineDamageableObject->HealthPercent() : 1.0f;
}

void CarController::EngineStage(float dt) {
    ICarControl* driver = CarControl();
    if (!engineIsOn_) {
        if (!StartEngineSequence) {
            engineRPM_ = currentTurbo_ = currentBrake_ = currentAcceleration_ = 0.0f;
            // A dead engine neither boosts nor pulls: nothing for the dashboard or the sound to show.
            engineLoad_ = 0.0f;
            inBoost_ = false;
            if (driver && driver->Acceleration() > 0.5f) StartEngine();
        }
        return;
    }

    // 1. Controls; the automatic gearbox swaps the pedals in reverse.
    if (!driver || BlockControl) {
        currentAcceleration_ = currentBrake_ = 0.0f;
    } else if (Gearbox.AutomaticGearBox && currentGear_ < 0) {
        currentAcceleration_ = driver->BrakeReverse();
        currentBrake_ = driver->Acceleration();
    } else {
        currentAcceleration_ = driver->Acceleration();
        currentBrake_ = driver->BrakeReverse();
    }

    // 2. Traction control from the mean normalised slip of the drive wheels.
    if (Steer.TCS > 0.0f && currentAcceleration_ > 0.1f && !DriveWheels.empty()) {
        float s = 0.0f;
        for (const auto& w : DriveWheels) s += w ? w->ForwardSlipNormalized() : 0.0f;
        s /= static_cast<float>(DriveWheels.size());
        tcsMultiplayer_ = Mathf::Clamp(4.0f - Steer.TCS - 2.0f * s, 0.0f, 1.0f);
    } else {
        tcsMultiplayer_ = 1.0f;
    }

    // 3. A damaged engine gives less.
    currentAcceleration_ *= EngineHealth();

    // 4. A cut-off in progress.
    if (InCutOff && CutOffTimer > 0.0f) {
        CutOffTimer -= dt;
        engineRPM_ = Mathf::Lerp(engineRPM_, Engine.TargetCutOffRPM, Mathf::Clamp01(Engine.RPMEngineToRPMWheelsFast * dt));
    } else if (InCutOff) {
        InCutOff = false;
        engineRPM_ = Engine.TargetCutOffRPM;
    }

    // 5. Wheel speed: the drive wheels still attached.
    float wheelRPM = 0.0f;
    int counted = 0;
    for (const auto& w : DriveWheels) {
        if (!w || !w->enabled()) continue;
        wheelRPM += w->RPM();
        ++counted;
    }
    wheelRPM = counted > 0 ? wheelRPM / static_cast<float>(counted) : Engine.MinRPM;

    // 6. The RPM model.
    engineLoad_ = 0.0f;
    if (!InCutOff) {
        float target;
        const int gear = currentGear_;
        if (!Gearbox.HasRGear && gear == -1) {
            target = 0.0f;
        } else if (wheelRPM * static_cast<float>(gear) > 0.0f || InHandBrake()) {
            const size_t index = static_cast<size_t>(std::clamp(gear + 1, 0, static_cast<int>(AllGearsRatio.size()) - 1));
            const float ratio = AllGearsRatio.empty() ? 0.0f : AllGearsRatio[index];
            target = std::fabs(wheelRPM) * std::fabs(ratio);
        } else {
            target = (engineRPM_ + 1000.0f) * currentAcceleration_;
        }
        targetRPM_ = Mathf::Clamp(target, Engine.MinRPM, Engine.MaxRPM);
        const float rate = std::fabs(currentAcceleration_) > 0.1f && targetRPM_ > engineRPM_
                               ? Engine.RPMEngineToRPMWheelsFast
                               : Engine.RPMEngineToRPMWheelsSlow;
        engineLoad_ = Mathf::Clamp(targetRPM_ - engineRPM_, -300.0f, 300.0f) / 300.0f * currentAcceleration_;
        engineRPM_ = Mathf::Lerp(engineRPM_, targetRPM_, Mathf::Clamp01(rate * dt));
    }

    // 7. Rev limiter, tested every step.
    if (engineRPM_ >= Engine.CutOffRPM) {
        PlayBackfireWithProbability();
        InCutOff = true;
        CutOffTimer = Engine.CutOffTime;
    }

    // 8. Turbo.
    if (Engine.EnableTurbo) {
        const float r = Engine.CutOffRPM > 0.0f ? Mathf::Clamp01(engineRPM_ / Engine.CutOffRPM) : 0.0f;
        const float target = (ChangeGearTimer > 0.0f || currentAcceleration_ < 0.2f) ? 0.0f : r;
        const float rate = target > currentTurbo_ ? r * Engine.TurboIncreaseSpeed : Engine.TurboDecreaseSpeed;
        currentTurbo_ = Mathf::Lerp(currentTurbo_, target, Mathf::Clamp01(rate * dt));
    }

    // 9. Boost: spends the reserve while held; never refilled here.
    if (Engine.EnableBoost && driver && driver->Boost() && boostAmount_ > 0.0f) {
        inBoost_ = !BlockControl;
        if (!BlockControl) boostAmount_ = std::max(boostAmount_ - dt, 0.0f);
    } else {
        inBoost_ = false;
    }
}

float CarController::CurrentMotorTorque() const {
    const float c = Engine.MotorTorqueFromRpmCurve.Evaluate(engineRPM_ * 0.001f);
    const float turbo = 1.0f + currentTurbo_ * Engine.TurboAdditionalTorque;
    const float boost = inBoost_ ? 1.0f + Engine.BoostAdditionalPower : 1.0f;
    const float traction = Steer.TCS > 0.0f ? tcsMultiplayer_ : 1.0f;
    float limit = 1.0f;
    if (Engine.SpeedLimit > 0.0f) {
        limit = Mathf::Clamp((CurrentSpeed() - Engine.SpeedLimit) / (0.5f * Engine.SpeedLimit - Engine.SpeedLimit), 0.0f, 1.0f);
    }
    return c * turbo * boost * traction * limit;
}

void CarController::StartEngine() {
    if (StartEngineSequence) return;
    // A sequence with no delay finishes inside StartCoroutine; the flag tells the two apart.
    startSequenceRunning_ = true;
    const engine::CoroutineHandle handle = StartCoroutine(StartEngineRoutine());
    if (startSequenceRunning_) StartEngineSequence = handle;
}

engine::Routine CarController::StartEngineRoutine() {
    SafeInvoke(OnStartEngineAction, StartEngineDellay);
    float timer = 0.0f;
    engineRPM_ = 0.0f;
    while (timer < StartEngineDellay) {
        co_await engine::NextFrame();
        timer += engine::Time::deltaTime();
        const float t = StartEngineDellay > 0.0f ? Mathf::Clamp01(timer / StartEngineDellay) : 0.0f;
        engineRPM_ = Engine.MinRPM * std::min(t * t, 1.0f);
    }
    engineRPM_ = Engine.MinRPM;
    if (EngineDamageableObject) {
        engineIsOn_ = EngineDamageableObject->HealthPercent() >= engine::Random::value();
    } else {
        engineIsOn_ = true;
    }
    startSequenceRunning_ = false;
    StartEngineSequence = engine::CoroutineHandle{};
}

void CarController::StopEngine() {
    // A start under way is called off, or it would switch the engine on when it ends.
    if (StartEngineSequence) StopCoroutine(StartEngineSequence);
    StartEngineSequence = engine::CoroutineHandle{};
    startSequenceRunning_ = false;
    engineIsOn_ = false;
    engineRPM_ = 0.0f;
    engineLoad_ = 0.0f;
    currentTurbo_ = 0.0f;
    inBoost_ = false;
    InCutOff = false;
    CutOffTimer = 0.0f;
    SafeInvoke(OnStopEngineAction);
}

void CarController::PlayBackfireWithProbability() { PlayBackfireWithProbability(Engine.ProbabilityBackfire); }

void CarController::PlayBackfireWithProbability(float probability) {
    if (probability >= engine::Random::value()) SafeInvoke(BackFireAction);
}

}  // namespace game

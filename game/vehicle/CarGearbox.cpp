// The transmission stage of CarController: drive torque through the gear, the shift timer, and
// the automatic gearbox.
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "game/common/ActionExtentions.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using ActionExtentions::SafeInvoke;

namespace {
// The tolerance is about 1e-44, so in practice only a true zero passes; a pedal at 0.001 already
// counts as pressed.
bool ApproximatelyZero(float v) { return std::fabs(v) < 8.0f * std::numeric_limits<float>::denorm_min(); }
}  // namespace

// Ratios are stored at index gear + 1: reverse, neutral, then the forward gears. With main ratio
// 4, reverse 3 and gears {3.5, 2} the table is {-12, 0, 14, 8}. The negative entry is what makes
// reverse torque push backwards.
void CarController::SetupTransmission() {
    AllGearsRatio.clear();
    AllGearsRatio.push_back(-(Gearbox.ReversGearRatio * Gearbox.MainRatio));
    AllGearsRatio.push_back(0.0f);
    for (float r : Gearbox.GearsRatio) AllGearsRatio.push_back(r * Gearbox.MainRatio);
    DriveWheels.clear();
    for (const auto& w : Wheels) {
        if (w && w->DriveWheel) DriveWheels.push_back(w);
    }
}

// The gear is stored before the event goes out, so a listener reading it back sees the new one.
// Setting the present gear again raises nothing.
void CarController::setCurrentGear(int gear) {
    if (gear == currentGear_) return;
    currentGear_ = gear;
    SafeInvoke(OnChangeGearAction, gear);
}

void CarController::NextGear() {
    if (ChangeGearTimer > 0.0f) return;
    // Reverse and neutral take two entries, so size - 2 is the top gear: five forward gears make
    // seven entries.
    if (currentGear_ < static_cast<int>(AllGearsRatio.size()) - 2) {
        setCurrentGear(currentGear_ + 1);
        ChangeGearTimer = Gearbox.ChangeUpGearTime;
        PlayBackfireWithProbability();
    }
}

void CarController::PrevGear() {
    if (ChangeGearTimer > 0.0f) return;
    if (currentGear_ >= 0) {
        setCurrentGear(currentGear_ - 1);
        ChangeGearTimer = Gearbox.ChangeDownGearTime;
    }
}

void CarController::TransmissionStage(float dt) {
    const int gearCount = static_cast<int>(AllGearsRatio.size());
    auto ratioOf = [&](int gear) {
        const int i = gear + 1;
        return i >= 0 && i < gearCount ? AllGearsRatio[static_cast<size_t>(i)] : 0.0f;
    };

    // 1. Drive torque.
    if (ApproximatelyZero(currentAcceleration_) || (currentGear_ < 0 && !Gearbox.HasRGear)) {
        for (const auto& w : DriveWheels) {
            if (w) w->SetMotorTorque(0.0f, false);
        }
    } else {
        const float ratio = ratioOf(currentGear_);
        const float base =
            ChangeGearTimer > 0.0f ? 0.0f : currentAcceleration_ * (CurrentMotorTorque() * (MaxMotorTorque * ratio));
        // The wheel speed that matches the engine in this gear, with a margin worth 400 engine
        // rpm. At 6000 rpm and ratio 12 that is 500 + 33.3; a wheel at 600 rpm gives k = 1.125 and
        // torque -0.125 x base, a light drag. Below k = 1 the full base torque stays.
        const float allowed = ratio != 0.0f ? engineRPM_ / ratio : 0.0f;
        const float margin = ratio != 0.0f ? std::fabs(400.0f / ratio) : 0.0f;
        for (const auto& w : DriveWheels) {
            if (!w) continue;
            float torque = base;
            // The product is negative for a wheel turning against the gear, which therefore keeps
            // full torque.
            if (allowed != 0.0f && allowed * w->RPM() >= 0.0f) {
                // A wheel turning faster than the gear allows is held back.
                const float k = std::fabs(w->RPM()) / (margin + std::fabs(allowed));
                if (k >= 1.0f) torque = base * (1.0f - k);
            }
            w->SetMotorTorque(torque, false);
        }
    }

    // 2. Shift timer.
    if (ChangeGearTimer > 0.0f) ChangeGearTimer -= dt;
    // The step in which the timer runs out has already driven with zero torque, but may shift
    // again from here on.
    if (ChangeGearTimer > 0.0f || !Gearbox.AutomaticGearBox) return;

    // 3. Automatic shifting.
    bool slipping = false, grounded = false;
    float wheelRpmSum = 0.0f;
    for (const auto& w : DriveWheels) {
        if (!w) continue;
        slipping = slipping || w->ForwardSlipNormalized() > 0.9f;
        grounded = grounded || w->IsGrounded();
        wheelRpmSum += w->RPM();
    }
    if (grounded && !slipping && engineRPM_ > Engine.RPMToNextGear && currentGear_ >= 0 &&
        currentGear_ < gearCount - 2) {
        NextGear();
    } else if (currentGear_ >= 1 && (currentGear_ > 1 || engineRPM_ + 10.0f <= Engine.MinRPM)) {
        // Predicts engine speed one gear down: 3000 rpm at ratio 8 becomes 5250 at 14. The shift
        // needs that to stay RPMToPrevGearDiff below the upshift point, or the gears would hunt.
        // From first gear the lower ratio is 0, so the idle test above decides.
        const float present = ratioOf(currentGear_);
        const float lowerRpm = present != 0.0f ? engineRPM_ / present * ratioOf(currentGear_ - 1) : 0.0f;
        if (Engine.RPMToNextGear > lowerRpm + Engine.RPMToPrevGearDiff) PrevGear();
    }

    // Neutral and reverse, set directly without a shift window. Both pedals at once from
    // neutral is a burnout, in first gear, not a creep backwards.
    if (currentGear_ == 0) {
        if (currentBrake_ > 0.0f && ApproximatelyZero(currentAcceleration_)) {
            setCurrentGear(-1);
        } else if (currentAcceleration_ > 0.0f) {
            setCurrentGear(1);
        }
    } else if (currentGear_ < 0 && wheelRpmSum >= 0.0f) {
        if (ApproximatelyZero(currentAcceleration_)) setCurrentGear(0);
    } else if (VehicleDirection() == 0 && ApproximatelyZero(currentAcceleration_)) {
        // Also reached in reverse while the summed wheel speed is still negative.
        setCurrentGear(0);
    }
}

}  // namespace game

#pragma once
// AccelerometerControls: steering by tilting the phone, with the pedal, hand-brake and boost
// buttons of the button scheme.
//
// Each frame:
//   1. a = the accelerometer's sideways reading x 90, the tilt in degrees near enough;
//   2. b = a beyond the dead zone, over MaxAngle, clamped to full lock, in degrees (0..90);
//   3. slide assist: while the vehicle slides forward (faster than 1 m/s, no hand brake, its
//      velocity angle within 90 degrees), b += the velocity angle, so the bike steers into it;
//   4. HorizontalAxis closes on b / 90 at AccelerometerLerpSpeed, and the target steering
//      takes it.
// With the defaults 5 degrees of tilt or less steers nothing, 27.5 half and 50 fully.
#include "game/hud/BaseControls.h"

namespace game {

class AccelerometerControls : public BaseControls {
public:
    float DeadZone = 5.0f;                   // degrees of tilt that steer nothing
    float MaxAngle = 45.0f;                  // degrees beyond the dead zone for full steering
    float AccelerometerLerpSpeed = 500.0f;   // 1/s, smoothing rate of the steering output
    engine::Ref<ButtonCustom> AccelerationBtn;
    engine::Ref<ButtonCustom> BrakeReverseBtn;
    engine::Ref<ButtonCustom> HandBrakeBtn;
    engine::Ref<ButtonCustom> BoostBtn;
    float HorizontalAxis = 0.0f;             // smoothed steering output, -1..1

    // The player's vehicle, while the input is bound to one.
    VehicleController* Car() const { return UserInput() ? UserInput()->Vehicle() : nullptr; }

    bool WantsUpdates() const override { return true; }
    void Init(CarControllerInput* userInput) override;
    void Update() override;

    // The slide assist's angle in degrees for a vehicle (0 without one, or while it does not
    // slide forward).
    static float SlideAngle(const VehicleController* vehicle);
    // Steps 2 to 4 of one frame for a tilt of `tiltDegrees` and a slide assist of `slideAngle`;
    // returns the new HorizontalAxis.
    float Steer(float tiltDegrees, float slideAngle, float dt);
};

}  // namespace game

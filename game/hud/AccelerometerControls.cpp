/*
 * Turns the phone's tilt into the steering target of the bound input. Init wires the buttons;
 * after that Update reads the sensor each frame, adds the slide assist and smooths the sum.
 * HorizontalAxis carries over between frames, so Steer depends on its earlier calls.
 */
#include "game/hud/AccelerometerControls.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "game/hud/ButtonCustom.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/InputHelper.h"

namespace game {

using engine::Mathf;

void AccelerometerControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    BindCommonButtons(AccelerationBtn.get(), BrakeReverseBtn.get(), HandBrakeBtn.get(), BoostBtn.get());
}

float AccelerometerControls::SlideAngle(const VehicleController* vehicle) {
    if (!vehicle) return 0.0f;
    const auto* car = dynamic_cast<const CarController*>(vehicle);
    // Only a CarController is asked about its hand brake; other vehicles go straight to the speed
    // and angle test.
    if (car && car->InHandBrake()) return 0.0f;
    const float angle = vehicle->VelocityAngle();
    return vehicle->CurrentSpeed() > 1.0f && std::fabs(angle) < 90.0f ? angle : 0.0f;
}

float AccelerometerControls::Steer(float a, float slideAngle, float dt) {
    float b = 0.0f;
    if (a > DeadZone || a < -DeadZone) {
        // Shortens the tilt by the dead zone, so steering grows from 0 at its edge without a jump:
        // 14 degrees leaves 9, and 9 / 45 x 90 = 18.
        const float beyond = Mathf::MoveTowards(a, 0.0f, DeadZone);
        b = Mathf::Clamp(beyond / MaxAngle, -1.0f, 1.0f) * 90.0f;  // a MaxAngle of 0 steers fully
    }
    b = Mathf::Clamp(b + slideAngle, -90.0f, 90.0f);
    // The clamp prevents overshoot. At a rate of 500, frames of 2 ms or longer reach the target in
    // one step.
    HorizontalAxis += (b / 90.0f - HorizontalAxis) * Mathf::Clamp01(dt * AccelerometerLerpSpeed);
    return HorizontalAxis;
}

void AccelerometerControls::Update() {
    CarControllerInput* input = UserInput();
    if (!input) return;
    const float a = InputHelper::GetAccelerometerData().x * 90.0f;
    input->TargetHorizontal = Steer(a, SlideAngle(Car()), engine::Time::deltaTime());
}

SKY_COMPONENT(AccelerometerControls, game::BaseControls) {
    t.Field("DeadZone", &AccelerometerControls::DeadZone);
    t.Field("MaxAngle", &AccelerometerControls::MaxAngle);
    t.Field("AccelerometerLerpSpeed", &AccelerometerControls::AccelerometerLerpSpeed);
    t.Field("AccelerationBtn", &AccelerometerControls::AccelerationBtn);
    t.Field("BrakeReverseBtn", &AccelerometerControls::BrakeReverseBtn);
    t.Field("HandBrakeBtn", &AccelerometerControls::HandBrakeBtn);
    t.Field("BoostBtn", &AccelerometerControls::BoostBtn);
}

}  // namespace game

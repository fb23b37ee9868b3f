#pragma once
// SteerWheelUI: a steering wheel on screen, turned by a finger dragged round its centre.
//
// Each frame:
//   1. the slide assist v = the vehicle's velocity angle / 90, on while it moves forward faster
//      than 1 m/s with a velocity angle within 90 degrees;
//   2. held: the wheel turns by the signed angle the finger swept round the centre since the
//      last frame, never past MaxSteerWheelAngle either way;
//   3. released: it returns toward the assist's angle (or straight) at SteerWheelToDefaultSpeed;
//   4. the picture turns with it (counter-clockwise positive), and HorizontalControl =
//      -angle / MaxSteerWheelAngle (+ v with the assist), clamped to -1..1: clockwise steers right.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "game/vehicle/CarControllerInput.h"

namespace game {

class SteerWheelUI : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float MaxSteerWheelAngle = 180.0f;        // degrees, the largest turn either way
    float SteerWheelToDefaultSpeed = 360.0f;  // degrees per second, return of a released wheel
    float CurrentSteerAngle = 0.0f;           // degrees, counter-clockwise positive
    bool WheelIsPressed = false;
    engine::Vector2 PrevTouchPos;  // wheel centre minus the holding finger, as last sampled (px)

    float HorizontalControl() const { return horizontalControl_; }  // -1..1
    CarControllerInput* UserInput() const { return userInput_.get(); }
    void setUserInput(CarControllerInput* input) { userInput_ = input; }
    VehicleController* Car() const { return UserInput() ? UserInput()->Vehicle() : nullptr; }

    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDisable() override;

    // The signed angle in degrees from `from` to `to`, counter-clockwise positive; 0 when either
    // is (near) zero.
    static float SignedAngle(const engine::Vector2& from, const engine::Vector2& to);
    // One frame of steps 1 to 5 with the finger (when held) at `touch`, screen pixels.
    void Step(const engine::Vector2& touch, float dt);
    engine::Vector2 ScreenCentre();

private:
    engine::Ref<CarControllerInput> userInput_;
    float horizontalControl_ = 0.0f;
};

}  // namespace game

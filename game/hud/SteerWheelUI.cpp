/*
 * Turns a finger's sweep around the wheel into a steering value. Pressing records where the finger
 * is relative to the centre; each Update then fetches a touch position and lets Step turn or
 * return the wheel, rotate the picture and compute the output. PrevTouchPos carries the finger's
 * position from one step to the next, so the press must set it before the first held step.
 */
#include "game/hud/SteerWheelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "game/vehicle/InputHelper.h"
#include "game/vehicle/VehicleController.h"

namespace game {

using engine::Mathf;
using engine::Vector2;

// The size comes from the dot product and the sign from the cross product: from (1, 0) to (0, 1)
// the cross product is 1, giving +90.
float SteerWheelUI::SignedAngle(const Vector2& from, const Vector2& to) {
    const double lengths = static_cast<double>(from.magnitude()) * static_cast<double>(to.magnitude());
    if (lengths < 1e-15) return 0.0f;
    const double dot = (static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y) / lengths;
    // Rounding can push the cosine just past 1, where acos would return NaN, hence the clamp.
    const float angle = static_cast<float>(std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 SteerWheelUI::ScreenCentre() { return engine::RectTransform::Of(gameObject()).ScreenRect().center(); }

void SteerWheelUI::Step(const Vector2& touch, float dt) {
    float v = 0.0f;
    bool assist = false;
    if (VehicleController* vehicle = Car()) {
        v = vehicle->VelocityAngle() / 90.0f;
        assist = vehicle->CurrentSpeed() > 1.0f && std::fabs(vehicle->VelocityAngle()) < 90.0f;
    }
    if (WheelIsPressed) {
        // Centre minus finger points away from the finger, but both vectors are reversed alike, so
        // the angle between them is unchanged.
        const Vector2 c = ScreenCentre() - touch;
        CurrentSteerAngle = Mathf::Clamp(CurrentSteerAngle + SignedAngle(PrevTouchPos, c), -MaxSteerWheelAngle, MaxSteerWheelAngle);
        PrevTouchPos = c;
    } else {
        // With a velocity angle of 45, v is 0.5 and the released wheel heads for 90 of its 180
        // degrees.
        const float rest = assist ? v * MaxSteerWheelAngle : 0.0f;
        CurrentSteerAngle = Mathf::MoveTowards(CurrentSteerAngle, rest, dt * SteerWheelToDefaultSpeed);
    }
    transform().setLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, CurrentSteerAngle));
    // The sign flips because clockwise angles are negative: -90 of 180 gives 0.5, and an assist of
    // 0.25 raises it to 0.75.
    const float angle = MaxSteerWheelAngle != 0.0f ? -CurrentSteerAngle / MaxSteerWheelAngle : 0.0f;
    horizontalControl_ = Mathf::Clamp(angle + (assist ? v : 0.0f), -1.0f, 1.0f);
}

void SteerWheelUI::Update() {
    const Vector2 touch = WheelIsPressed ? InputHelper::GetNearestTouchPosition(ScreenCentre()) : Vector2::zero;
    Step(touch, engine::Time::deltaTime());
}

void SteerWheelUI::OnPointerDown(engine::PointerEventData& eventData) {
    WheelIsPressed = true;
    // Starting from the press point keeps the wheel from jumping by the angle between the last
    // hold and this one.
    PrevTouchPos = ScreenCentre() - eventData.position;
}

void SteerWheelUI::OnPointerUp(engine::PointerEventData&) { WheelIsPressed = false; }

// A hidden wheel is let go: shown again, it does not think a finger still holds it.
void SteerWheelUI::OnDisable() { WheelIsPressed = false; }

SKY_COMPONENT(SteerWheelUI, engine::Component) {
    t.Field("MaxSteerWheelAngle", &SteerWheelUI::MaxSteerWheelAngle);
    t.Field("SteerWheelToDefaultSpeed", &SteerWheelUI::SteerWheelToDefaultSpeed);
    t.Field("CurrentSteerAngle", &SteerWheelUI::CurrentSteerAngle);
}

}  // namespace game

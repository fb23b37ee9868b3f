/*
 * A press stores the pointer's id and claims the named axes, then Follow turns the pointer's
 * position into value_ and the handle's place, and WriteAxes passes the value on. Drags repeat
 * Follow until Release gives the claims back. pointerId_ decides which events count, with kNone
 * meaning free. The claims must come before Follow, because WriteAxes skips an axis whose token is
 * 0.
 */
#include "engine/packages/Joystick.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/packages/TouchInput.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Joystick::background() const {
    if (RectTransform* b = background_.get()) return b;
    return GetComponent<RectTransform>();
}

void Joystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::OnPointerDown(PointerEventData& e) {
    if (pressed()) return;  // held by another finger
    pointerId_ = e.pointerId;
    if (!horizontalAxis_.empty()) horizontalClaim_ = TouchInput::ClaimAxis(horizontalAxis_);
    if (!verticalAxis_.empty()) verticalClaim_ = TouchInput::ClaimAxis(verticalAxis_);
    // Runs before the event, so listeners of onPointerDown_ already read the value at the touch
    // point.
    Follow(e.position);
    onPointerDown_.Invoke();
}

void Joystick::OnDrag(PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    Release();
}

void Joystick::OnDisable() {
    if (pressed()) Release();
}

void Joystick::Follow(Vector2 screenPoint) {
    RectTransform* bg = background();
    if (!bg) return;
    const Rect local = bg->rect();
    const Rect screen = bg->ScreenRect();
    // The pointer is in screen units, so the radius is too; the local rectangle serves only to
    // place the handle.
    const Vector2 radius(screen.width * 0.5f, screen.height * 0.5f);
    if (radius.x <= 0 || radius.y <= 0) return;
    Vector2 raw = (screenPoint - screen.center()) / radius;
    // Zeroed before the length is taken, so movement across the unused axis neither counts towards
    // the dead zone nor shrinks the value: (0.6, 2) becomes (0.6, 0).
    if (axisOptions_ == JoystickAxisOptions::Horizontal) raw.y = 0;
    if (axisOptions_ == JoystickAxisOptions::Vertical) raw.x = 0;
    const float mag = raw.magnitude();
    if (mag > 1.0f) raw = raw / mag;
    const float clamped = std::fmin(mag, 1.0f);
    // Past the dead zone the value grows from 0, so it never jumps.
    const float dz = Mathf::Clamp(deadZone_, 0.0f, 0.999f);
    // raw has length clamped by now, so dividing by clamped leaves its direction. With dz = 0.2,
    // raw (0.6, 0) is scaled by 0.4 / 0.8 / 0.6 and gives 0.5. A centred pointer takes the first
    // branch, which avoids dividing by 0.
    value_ = clamped <= dz ? Vector2::zero : raw * ((clamped - dz) / (1.0f - dz) / clamped);
    if (RectTransform* h = handle_.get()) {
        // Uses raw, not value_, so the handle still follows the finger inside the dead zone.
        h->setAnchoredPosition(raw * Vector2(local.width * 0.5f, local.height * 0.5f) * handleRange_);
    }
    WriteAxes();
}

void Joystick::WriteAxes() {
    if (horizontalClaim_) TouchInput::SetAxis(horizontalAxis_, horizontalClaim_, value_.x);
    if (verticalClaim_) TouchInput::SetAxis(verticalAxis_, verticalClaim_, value_.y);
}

void Joystick::Release() {
    // Cleared first, so pressed() is already false for listeners of onPointerUp_, and disabling
    // the stick from one does not release it twice.
    pointerId_ = kNone;
    if (snapBack_) {
        value_ = Vector2::zero;
        if (RectTransform* h = handle_.get()) h->setAnchoredPosition(Vector2::zero);
    }
    if (horizontalClaim_) TouchInput::ReleaseAxis(horizontalAxis_, horizontalClaim_);
    if (verticalClaim_) TouchInput::ReleaseAxis(verticalAxis_, verticalClaim_);
    horizontalClaim_ = verticalClaim_ = 0;
    onPointerUp_.Invoke();
}

struct JoystickFields {
    static void Reflect(TypeBuilder<Joystick>& t) {
        t.Field("handleRange", &Joystick::handleRange_);
        t.Field("deadZone", &Joystick::deadZone_);
        t.Field("axisOptions", &Joystick::axisOptions_);
        t.Field("snapBack", &Joystick::snapBack_);
        t.Field("background", &Joystick::background_);
        t.Field("handle", &Joystick::handle_);
        t.Field("horizontalAxisName", &Joystick::horizontalAxis_);
        t.Field("verticalAxisName", &Joystick::verticalAxis_);
        t.Field("onPointerDown", &Joystick::onPointerDown_);
        t.Field("onPointerUp", &Joystick::onPointerUp_);
    }
};

SKY_COMPONENT(Joystick, Component) { JoystickFields::Reflect(t); }

}  // namespace engine

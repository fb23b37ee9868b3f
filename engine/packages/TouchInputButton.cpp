/*
 * Treats several fingers as one press by keeping the set of pointers that are down. The first one
 * presses the button, claims the axis and fires onDown_; the last to lift undoes this through
 * Release, as does disabling the control.
 */
#include "engine/packages/TouchInputButton.h"

#include "engine/data/Reflect.h"
#include "engine/packages/TouchInput.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void TouchInputButton::Awake() { RectTransform::Of(gameObject()); }

void TouchInputButton::OnPointerDown(PointerEventData& e) {
    const bool first = pointers_.empty();
    if (!pointers_.insert(e.pointerId).second) return;
    if (!first) return;
    if (!buttonName_.empty()) TouchInput::SetButtonDown(buttonName_);
    if (!axisName_.empty()) {
        claim_ = TouchInput::ClaimAxis(axisName_);
        // A new claim starts at 0, so the value has to be written straight away.
        TouchInput::SetAxis(axisName_, claim_, axisValue_);
    }
    onDown_.Invoke();
}

void TouchInputButton::OnPointerUp(PointerEventData& e) {
    // Ignores a pointer that did not press here, and waits while others still hold.
    if (pointers_.erase(e.pointerId) == 0 || !pointers_.empty()) return;
    Release();
}

void TouchInputButton::Release() {
    if (!buttonName_.empty()) TouchInput::SetButtonUp(buttonName_);
    if (!axisName_.empty() && claim_) TouchInput::ReleaseAxis(axisName_, claim_);
    claim_ = 0;
    onUp_.Invoke();
}

void TouchInputButton::OnDisable() {
    if (pointers_.empty()) return;
    // Emptied before Release, so pressed() is false in onUp_ and a later pointer-up cannot release
    // again.
    pointers_.clear();
    Release();
}

struct TouchInputButtonFields {
    static void Reflect(TypeBuilder<TouchInputButton>& t) {
        t.Field("buttonName", &TouchInputButton::buttonName_);
        t.Field("axisName", &TouchInputButton::axisName_);
        t.Field("axisValue", &TouchInputButton::axisValue_);
        t.Field("onDown", &TouchInputButton::onDown_);
        t.Field("onUp", &TouchInputButton::onUp_);
    }
};

SKY_COMPONENT(TouchInputButton, Component) { TouchInputButtonFields::Reflect(t); }

}  // namespace engine

/*
 * Routes enabling, both setters and left clicks through Set(), which keeps state, check graphic
 * and event in step; its flags decide whether listeners are told and whether the fade is skipped.
 */
#include "engine/ui/Toggle.h"

#include "engine/data/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Same value, so no event: this just snaps the graphic to the stored state.
    Set(isOn_, false, true);
}

void Toggle::setIsOn(bool on) { Set(on, true, false); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false, false); }

void Toggle::Set(bool on, bool notify, bool instant) {
    const bool changed = on != isOn_;
    // Stored before the event fires, so a listener that reads isOn() sees the new value.
    isOn_ = on;
    if (graphic_) graphic_->CrossFadeAlpha(on ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
    if (changed && notify) onValueChanged_.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

struct ToggleFields {
    static void Reflect(TypeBuilder<Toggle>& t) {
        t.Field("isOn", &Toggle::isOn_);
        t.Field("graphic", &Toggle::graphic_);
        t.Field("onValueChanged", &Toggle::onValueChanged_);
        t.Op("SetIsOn", &Toggle::setIsOn);
    }
};

SKY_COMPONENT(Toggle, Selectable) { ToggleFields::Reflect(t); }

}  // namespace engine

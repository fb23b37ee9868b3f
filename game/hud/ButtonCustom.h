#pragma once
// ButtonCustom: a UI button that also reports a finger entering, leaving, pressing and releasing
// it, so the touch schemes can hold a pedal while a finger is down and start boosting as soon
// as a finger slides onto the boost button. Disabling it lets go of whatever it held: a held
// press is released, then a finger over it leaves, each with its callback.
#include "engine/core/Action.h"
#include "engine/ui/Button.h"

namespace game {

class ButtonCustom : public engine::Button {
public:
    engine::Action<> OnPointerEnterAction;
    engine::Action<> OnPointerExitAction;
    engine::Action<> OnPointerDownAction;
    engine::Action<> OnPointerUpAction;

    bool PointerEnter() const { return pointerEnter_; }  // a finger is over the button
    bool Pressed() const { return pressed_; }            // pressed and not yet released

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    bool pointerEnter_ = false;
    bool pressed_ = false;
};

}  // namespace game

/*
 * Passes each pointer event to the engine's button first, then updates a flag, and only then
 * invokes the matching callback, so a listener that reads Pressed or PointerEnter already sees the
 * new state.
 */
#include "game/hud/ButtonCustom.h"

#include "engine/data/Reflect.h"
#include "game/common/ActionExtentions.h"

namespace game {

void ButtonCustom::OnPointerEnter(engine::PointerEventData& eventData) {
    Button::OnPointerEnter(eventData);
    pointerEnter_ = true;
    ActionExtentions::SafeInvoke(OnPointerEnterAction);
}

void ButtonCustom::OnPointerExit(engine::PointerEventData& eventData) {
    Button::OnPointerExit(eventData);
    pointerEnter_ = false;
    ActionExtentions::SafeInvoke(OnPointerExitAction);
}

// Only the left button (every finger is one) presses, as for the engine's button.
void ButtonCustom::OnPointerDown(engine::PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    if (eventData.button != engine::PointerButton::Left) return;
    pressed_ = true;
    ActionExtentions::SafeInvoke(OnPointerDownAction);
}

void ButtonCustom::OnPointerUp(engine::PointerEventData& eventData) {
    Button::OnPointerUp(eventData);
    if (eventData.button != engine::PointerButton::Left) return;
    pressed_ = false;
    ActionExtentions::SafeInvoke(OnPointerUpAction);
}

// The flags decide which callbacks are still owed, so an idle button reports nothing here. Each is
// cleared before its callback runs, which keeps a callback that disables the button again from
// being sent twice.
void ButtonCustom::OnDisable() {
    Button::OnDisable();
    if (pressed_) {
        pressed_ = false;
        ActionExtentions::SafeInvoke(OnPointerUpAction);
    }
    if (pointerEnter_) {
        pointerEnter_ = false;
        ActionExtentions::SafeInvoke(OnPointerExitAction);
    }
}

SKY_COMPONENT(ButtonCustom, engine::Button) {}

}  // namespace game

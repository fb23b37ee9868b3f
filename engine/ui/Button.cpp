/*
 * Raises onClick from a left-button click or from a direct Press call; both pass the same check,
 * so an inactive or non-interactable button stays silent.
 */
#include "engine/ui/Button.h"

#include "engine/data/Reflect.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

struct ButtonFields {
    static void Reflect(TypeBuilder<Button>& t) {
        t.Field("onClick", &Button::onClick_);
        t.Op("Press", &Button::Press);
    }
};

SKY_COMPONENT(Button, Selectable) { ButtonFields::Reflect(t); }

}  // namespace engine

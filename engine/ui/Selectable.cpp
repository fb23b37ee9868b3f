/*
 * Tracks whether a pointer is over or pressing a control and tints the target graphic to match.
 * The pointer handlers only update flags and then call RefreshState, which derives the state
 * afresh and starts a transition when it differs from the one last shown. Enabling registers the
 * control with the UI system and disabling removes it.
 */
#include "engine/ui/Selectable.h"

#include "engine/data/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Selectable::Awake() {
    RectTransform::Of(gameObject());
    // An assigned graphic wins; the one on the same object is only a fallback.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UISystem::Get().Add(this);
    // Forgetting the shown state forces a transition, and the instant flag makes it skip the fade.
    shown_ = false;
    RefreshState(true);
}

// Both pointer flags are cleared so that a control enabled again doesn't start out highlighted or
// pressed. The tint goes straight to Normal rather than through RefreshState, which could pick
// Disabled.
void Selectable::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->Remove(this);
    pointerInside_ = false;
    pointerDown_ = false;
    shown_ = false;
    DoStateTransition(SelectionState::Normal, true);
}

RectTransform& Selectable::rectTransform() { return RectTransform::Of(gameObject()); }

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::StateAt(gameObject()).interactable;
}

// The order sets the priority. A press dragged off the control shows Normal, and shows Pressed
// again on return, because pointerDown_ holds until release.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// An inactive control is skipped unless the call is instant. The comparison with shownState_ keeps
// repeated calls from restarting a running fade.
void Selectable::RefreshState(bool instant) {
    if (!isActiveAndEnabled() && !instant) return;
    const SelectionState s = currentSelectionState();
    if (shown_ && s == shownState_) return;
    DoStateTransition(s, instant || !shown_);
    shown_ = true;
    shownState_ = s;
}

// Does nothing without a graphic or with tinting off, yet RefreshState still records the state as
// shown.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition_ != SelectableTransition::ColorTint || !targetGraphic_) return;
    Color c = colors_.normalColor;
    switch (state) {
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
    case SelectionState::Normal: break;
    }
    targetGraphic_->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    // Other buttons neither press nor release the control.
    if (e.button != PointerButton::Left) return;
    pointerDown_ = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    RefreshState();
}

struct SelectableFields {
    static void Colors(TypeBuilder<ColorBlock>& t) {
        t.Field("normalColor", &ColorBlock::normalColor);
        t.Field("highlightedColor", &ColorBlock::highlightedColor);
        t.Field("pressedColor", &ColorBlock::pressedColor);
        t.Field("disabledColor", &ColorBlock::disabledColor);
        t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
        t.Field("fadeDuration", &ColorBlock::fadeDuration);
    }
    static void Reflect(TypeBuilder<Selectable>& t) {
        t.Field("interactable", &Selectable::interactable_);
        t.Field("transition", &Selectable::transition_);
        t.Field("targetGraphic", &Selectable::targetGraphic_);
        t.Field("colors", &Selectable::colors_);
    }
};

SKY_RECORD(ColorBlock) { SelectableFields::Colors(t); }
SKY_COMPONENT(Selectable, Component) { SelectableFields::Reflect(t); }

}  // namespace engine

#pragma once
// Selectable: the base of UI controls (buttons, toggles, sliders, scrollbars). It follows the
// pointer over it and pressing it, and shows its state by tinting its target graphic:
//   Disabled     not interactable (itself, or a canvas group above it)
//   Pressed      a pointer pressed it and is still over it
//   Highlighted  a pointer is over it
//   Normal       otherwise
// The pointer handlers are virtual so a game's controls can extend them (call the base first).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/math/Color.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;
class RectTransform;

enum class SelectableTransition { None = 0, ColorTint = 1 };
SKY_ENUM(SelectableTransition, {"None", 0}, {"ColorTint", 1})

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 4 };

// Tints for each state, multiplied into the target graphic's colour.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of unscaled time
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    SelectableTransition transition() const { return transition_; }
    void setTransition(SelectableTransition t) { transition_ = t; }
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* g) { targetGraphic_ = g; }
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c) { colors_ = c; }
    RectTransform& rectTransform();

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // Brings the tint in line with the state (the UI system calls it each frame, so a canvas
    // group switched off greys its controls).
    void RefreshState(bool instant = false);

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);

    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;

private:
    friend struct SelectableFields;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool shown_ = false;
    SelectionState shownState_ = SelectionState::Normal;
};

}  // namespace engine

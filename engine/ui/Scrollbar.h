#pragma once
// Scrollbar: a handle of relative size `size` (0..1) sliding along its parent, at `value` 0..1
// (0 = start). Dragging the handle moves it; pressing the bar beside the handle pages by one
// handle length towards the pointer. numberOfSteps > 1 snaps the value to that many steps.
#include "engine/core/Reflection.h"
#include "engine/data/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ScrollbarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
SKY_ENUM(ScrollbarDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    void OnEnable() override;

    float value() const;
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void setSize(float s);
    int numberOfSteps() const { return steps_; }
    void setNumberOfSteps(int n);
    ScrollbarDirection direction() const { return direction_; }
    void setDirection(ScrollbarDirection d);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r);
    Event<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    friend struct ScrollbarFields;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    bool MayDrag(const PointerEventData& e) const;
    int axis() const;
    bool reversed() const;

    Ref<RectTransform> handleRect_;
    ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
    float value_ = 0.0f;
    float size_ = 0.2f;
    int steps_ = 0;
    Event<float> onValueChanged_;
    Vector2 offset_;
    bool dragging_ = false;
};

}  // namespace engine

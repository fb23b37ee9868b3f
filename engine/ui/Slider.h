#pragma once
// Slider: a value between minValue and maxValue set by pressing or dragging along it. It places
// its fill rectangle (stretched from the start to the value; a filled image gets the value as its
// fill amount instead) and its handle (at the value) by their anchors inside their parents, and
// raises onValueChanged whenever the value changes.
// Dragging starts at once (no drag threshold); a press on the handle keeps the grab offset.
#include "engine/core/Reflection.h"
#include "engine/data/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
SKY_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    void OnEnable() override;

    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    float value() const { return value_; }
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v);
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection d);
    RectTransform* fillRect() const { return fillRect_.get(); }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r);
    Event<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    friend struct SliderFields;
    void Set(float v, bool notify);
    float Clamped(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    bool MayDrag(const PointerEventData& e) const;
    int axis() const;
    bool reversed() const;

    float min_ = 0.0f, max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_, handleRect_;
    Event<float> onValueChanged_;
    Vector2 offset_;  // grab point inside the handle
};

}  // namespace engine

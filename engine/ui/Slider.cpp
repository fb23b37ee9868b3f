/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle. Pointer
 * input becomes a position from 0 to 1 along the sliding area, is mapped to the range and reaches
 * Set, which clamps, stores, redraws and notifies in that order. The stored value is already
 * clamped, so changes to the range or rounding must run it through Set again.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The field is clamped directly, so enabling raises no event even when the value had to
    // change.
    value_ = Clamped(value_);
    UpdateVisuals();
}

int Slider::axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

// With a range of 0 to 10 and whole numbers, 12.3 gives 10 and 3.6 gives 4.
float Slider::Clamped(float v) const {
    v = Mathf::Clamp(v, min_, max_);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

// An unchanged value returns before redrawing, so setters that alter the range redraw by
// themselves.
void Slider::Set(float v, bool notify) {
    v = Clamped(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(v);
}

// The value may stay while its place moves: 5 in 0..10 sits at 0.5, but with a minimum of -10 it
// sits at 0.75. A value now outside the range is clamped, and listeners are told.
void Slider::setMinValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::setMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::setDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::setFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // A range without length has no position to report, so the start is used.
    if (Mathf::Approximately(min_, max_)) return 0.0f;
    return Mathf::InverseLerp(min_, max_, value_);
}

// With whole numbers the result can differ from the request: 0.25 of 0..10 is 2.5, stored as 3,
// and the handle then stands at 0.3.
void Slider::setNormalizedValue(float v) { setValue(Mathf::Lerp(min_, max_, v)); }

// At 0.25 the fill spans 0 to 0.25 and the handle stands at 0.25; reversed, the fill spans 0.75 to
// 1 and the handle stands at 0.75.
void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        // A filled image shows the value by its fill amount and keeps its full rectangle.
        auto* image = fill->GetComponent<Image>();
        if (image && image->type() == ImageType::Filled) image->setFillAmount(n);
        else if (reversed()) lo[a] = 1.0f - n;
        else hi[a] = n;
        if (fill->anchorMin() != lo) fill->setAnchorMin(lo);
        if (fill->anchorMax() != hi) fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        // Both anchors share one point along the axis, so they give the handle a place but no
        // length.
        lo[a] = hi[a] = reversed() ? 1.0f - n : n;
        if (handle->anchorMin() != lo) handle->setAnchorMin(lo);
        if (handle->anchorMax() != hi) handle->setAnchorMax(hi);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return isActiveAndEnabled() && IsInteractable() && e.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The handle moves inside its parent (the slide area); without a handle, the fill's parent.
    RectTransform* area = nullptr;
    if (handleRect_ && handleRect_->parentRect()) area = handleRect_->parentRect();
    else if (fillRect_ && fillRect_->parentRect()) area = fillRect_->parentRect();
    if (!area) return;
    const Rect r = area->rect();
    const int a = axis();
    // Guards the division below against an area without length.
    if (r.size()[a] <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
    local -= r.position();
    // In an area 200 wide, a pointer 60 from the left edge that grabbed the handle 10 right of its
    // centre gives 50 / 200 = 0.25.
    const float v = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
    setNormalizedValue(reversed() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Cleared before UpdateDrag reads it, so an earlier grab can't shift this press. Pressing the
    // handle only records the grab point and leaves the value alone; pressing elsewhere moves the
    // value at once.
    offset_ = Vector2::zero;
    Vector2 inHandle;
    if (handleRect_ && RectTransformUtility::RectangleContainsScreenPoint(*handleRect_, e.position) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*handleRect_, e.position, inHandle)) {
        offset_ = inHandle - handleRect_->rect().center();
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

struct SliderFields {
    static void Reflect(TypeBuilder<Slider>& t) {
        t.Field("fillRect", &Slider::fillRect_);
        t.Field("handleRect", &Slider::handleRect_);
        t.Field("direction", &Slider::direction_);
        t.Field("minValue", &Slider::min_);
        t.Field("maxValue", &Slider::max_);
        t.Field("wholeNumbers", &Slider::wholeNumbers_);
        t.Field("value", &Slider::value_);
        t.Field("onValueChanged", &Slider::onValueChanged_);
        // Goes through setValue, so callers get clamping and the event.
        t.Op("SetValue", &Slider::setValue);
    }
};

SKY_COMPONENT(Slider, Selectable) { SliderFields::Reflect(t); }

}  // namespace engine

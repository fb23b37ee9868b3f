/*
 * Turns presses and drags into a scroll position and shows that position by anchoring the handle
 * inside its parent. A press beside the handle pages, and a drag maps the pointer to a position.
 * Both end in Set, which stores the raw number, places the handle and then raises the event.
 * Clamping and snapping happen when the value is read, so stored and reported values can differ.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// The result indexes a Vector2: 0 is x, 1 is y.
int Scrollbar::axis() const {
    return direction_ == ScrollbarDirection::LeftToRight || direction_ == ScrollbarDirection::RightToLeft ? 0 : 1;
}

// Anchors grow rightwards and upwards, so these two directions put value 0 at the high end.
bool Scrollbar::reversed() const {
    return direction_ == ScrollbarDirection::RightToLeft || direction_ == ScrollbarDirection::TopToBottom;
}

// With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. The steps_ > 1 test also keeps the divisor
// above zero.
float Scrollbar::value() const {
    float v = Mathf::Clamp01(value_);
    if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return v;
}

// Compares values as read, not as stored: with 5 steps, going from 0.25 to 0.3 reads 0.25 both
// times and raises no event. The handle is placed before listeners run.
void Scrollbar::Set(float v, bool notify) {
    const float before = value();
    value_ = v;
    const float now = value();
    UpdateVisuals();
    if (notify && now != before) onValueChanged_.Invoke(now);
}

void Scrollbar::setSize(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::setNumberOfSteps(int n) {
    steps_ = n;
    Set(value_, true);
}

void Scrollbar::setDirection(ScrollbarDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Scrollbar::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

// The handle covers `size` of its parent, and the value spreads over what is left. Size 0.2 and
// value 0.5 give movement 0.4 and anchors 0.4 to 0.6. Across the axis the anchors stay 0 to 1.
void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect_.get();
    if (!handle) return;
    const int a = axis();
    const float size = Mathf::Clamp01(size_);
    const float movement = value() * (1.0f - size);
    Vector2 lo = Vector2::zero, hi = Vector2::one;
    if (reversed()) {
        lo[a] = 1.0f - movement - size;
        hi[a] = 1.0f - movement;
    } else {
        lo[a] = movement;
        hi[a] = movement + size;
    }
    if (handle->anchorMin() != lo) handle->setAnchorMin(lo);
    if (handle->anchorMax() != hi) handle->setAnchorMax(hi);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return isActiveAndEnabled() && IsInteractable() && e.button == PointerButton::Left;
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* handle = handleRect_.get();
    RectTransform* area = handle ? handle->parentRect() : nullptr;
    if (!area) return;
    const int a = axis();
    const Rect r = area->rect();
    const float remaining = r.size()[a] * (1.0f - Mathf::Clamp01(size_));
    // A handle as long as its area has nowhere to go, and the division below needs a positive
    // length.
    if (remaining <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
    // Where the handle's lower edge would be with the grab point under the pointer.
    const float handleLength = r.size()[a] * Mathf::Clamp01(size_);
    // In an area 100 long with size 0.2, a pointer 50 from the lower edge and no grab offset give
    // corner 40; over the remaining 80 that is 0.5.
    const float corner = (local - offset_)[a] - r.position()[a] - handleLength * 0.5f;
    const float v = Mathf::Clamp01(corner / remaining);
    setValue(reversed() ? 1.0f - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    RectTransform* handle = handleRect_.get();
    if (!handle || RectTransformUtility::RectangleContainsScreenPoint(*handle, e.position)) return;
    // Beside the handle: one page towards the pointer.
    Vector2 inHandle;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, inHandle)) return;
    const int a = axis();
    const float towards = inHandle[a] < handle->rect().center()[a] ? -1.0f : 1.0f;
    // A handle of size 0 would page by nothing, so a tenth is used.
    const float page = Mathf::Clamp01(size_) > 0 ? Mathf::Clamp01(size_) : 0.1f;
    // The sum may leave 0..1: 0.9 plus 0.2 stores 1.1, which reads as 1. The next page starts from
    // the clamped reading, so the overshoot doesn't add up.
    setValue(value() + (reversed() ? -towards : towards) * page);
}

// dragging_ is cleared first, so OnDrag ignores a drag that was refused here. The grab offset
// comes from where the press began, as the pointer may have moved since.
void Scrollbar::OnBeginDrag(PointerEventData& e) {
    dragging_ = false;
    if (!MayDrag(e) || !handleRect_) return;
    offset_ = Vector2::zero;
    Vector2 inHandle;
    if (RectTransformUtility::RectangleContainsScreenPoint(*handleRect_, e.pressPosition) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*handleRect_, e.pressPosition, inHandle)) {
        offset_ = inHandle - handleRect_->rect().center();
    }
    dragging_ = true;
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e) || !dragging_) return;
    UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

struct ScrollbarFields {
    static void Reflect(TypeBuilder<Scrollbar>& t) {
        t.Field("handleRect", &Scrollbar::handleRect_);
        t.Field("direction", &Scrollbar::direction_);
        t.Field("value", &Scrollbar::value_);
        t.Field("size", &Scrollbar::size_);
        t.Field("numberOfSteps", &Scrollbar::steps_);
        t.Field("onValueChanged", &Scrollbar::onValueChanged_);
        // Calls through this operation raise onValueChanged, as setValue does.
        t.Op("SetValue", &Scrollbar::setValue);
    }
};

SKY_COMPONENT(Scrollbar, Selectable) { ScrollbarFields::Reflect(t); }

}  // namespace engine

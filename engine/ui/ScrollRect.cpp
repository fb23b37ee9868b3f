/*
 * Scrolls a content rectangle by changing its anchored position. Drags, the wheel, scrollbars and
 * the normalized setters each measure content against view in the view's local space and then move
 * the content. LateUpdate adds the glide and the spring, compares bounds and position with those
 * it last reported, and on a difference updates the scrollbars and raises the event. The bounds
 * are cached, so UpdateBounds has to run after a move and before CalculateOffset reads them.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIFields.h"

namespace engine {

namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

void ScrollRect::OnEnable() { HookScrollbars(); }

// Clears the motion state, so enabling the view again resumes neither a drag nor a glide.
void ScrollRect::OnDisable() {
    UnhookScrollbars();
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::zero;
}

// Unhooks first, so repeated calls leave one listener on each bar. The hooked references remember
// which bar a token belongs to.
void ScrollRect::HookScrollbars() {
    UnhookScrollbars();
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        hToken_ = h->onValueChanged().AddListener([this](float v) { SetNormalizedPosition(v, 0); });
        hookedH_ = h;
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        vToken_ = v->onValueChanged().AddListener([this](float value) { SetNormalizedPosition(value, 1); });
        hookedV_ = v;
    }
}

// Goes by the hooked bars, not the configured ones, because the setters have already replaced
// those when this runs.
void ScrollRect::UnhookScrollbars() {
    if (Scrollbar* h = hookedH_.get()) h->onValueChanged().RemoveListener(hToken_);
    if (Scrollbar* v = hookedV_.get()) v->onValueChanged().RemoveListener(vToken_);
    hookedH_ = nullptr;
    hookedV_ = nullptr;
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* s) {
    horizontalScrollbar_ = s;
    // On a disabled view the hooking waits for OnEnable.
    if (isActiveAndEnabled()) HookScrollbars();
}

void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
    verticalScrollbar_ = s;
    if (isActiveAndEnabled()) HookScrollbars();
}

RectTransform& ScrollRect::viewRect() {
    if (RectTransform* v = viewport_.get()) return *v;
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::ContentBoundsInView() {
    RectTransform* c = content_.get();
    if (!c) return Rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Transform& view = viewRect().transform();
    // Starts inside out, so the first corner replaces both ends. Taking all four corners gives the
    // enclosing box even for rotated content.
    Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (const Vector3& w : corners) {
        const Vector3 p = view.InverseTransformPoint(w);
        lo = Vector2::Min(lo, Vector2(p.x, p.y));
        hi = Vector2::Max(hi, Vector2(p.x, p.y));
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

void ScrollRect::UpdateBounds() {
    viewBounds_ = viewRect().rect();
    contentBounds_ = ContentBoundsInView();
    RectTransform* c = content_.get();
    if (!c) return;
    // Content smaller than the view counts as view-sized, placed by its pivot.
    Vector2 size = contentBounds_.size(), centre = contentBounds_.center();
    const Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = Get(viewBounds_.size(), a) - Get(size, a);
        if (excess > 0) {
            // Grows the box away from the pivot's side. Example: view 300, content 0 to 100, pivot
            // 0: excess is 200, the centre goes from 50 to 150 and the box becomes 0 to 300. With
            // pivot 1 it becomes -200 to 100.
            SetAxis(centre, a, Get(centre, a) - excess * (Get(pivot, a) - 0.5f));
            SetAxis(size, a, Get(viewBounds_.size(), a));
        }
    }
    contentBounds_ = Rect(centre - size * 0.5f, size);
}

// Returns the correction that closes a gap between content and view edge once the content has
// moved by delta. Example: view 0 to 300, content 0 to 500: delta 20 gives -20, delta -220 gives
// 20, and delta -100 gives 0. An axis that is switched off stays at 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 lo = contentBounds_.min(), hi = contentBounds_.max();
    if (horizontal_) {
        lo.x += delta.x;
        hi.x += delta.x;
        const float maxOffset = viewBounds_.xMax() - hi.x, minOffset = viewBounds_.xMin() - lo.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical_) {
        lo.y += delta.y;
        hi.y += delta.y;
        const float maxOffset = viewBounds_.yMax() - hi.y, minOffset = viewBounds_.yMin() - lo.y;
        if (minOffset < -0.001f) offset.y = minOffset;
        else if (maxOffset > 0.001f) offset.y = maxOffset;
    }
    return offset;
}

// Turns the distance pulled past an edge into the distance shown, which grows ever slower and
// stays below viewSize. Example: view 300, pull 100: 100 * 0.55 / 300 + 1 is about 1.183, and the
// result is about 46.5.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    // An axis that is switched off keeps its place, whatever the caller computed.
    if (!horizontal_) position.x = now.x;
    if (!vertical_) position.y = now.y;
    if (position.x != now.x || position.y != now.y) {
        c->setAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Pressing down stops a running glide, even if no drag follows.
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    // From where the finger went down, so the content does not lag by the drag threshold.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition, pointerStartLocal_)) return;
    // OnDrag works from these two start values and not from the last step, so rubber banding does
    // not add up and the content meets the finger again on the way back.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    // Puts the content at the edge first; the elastic part then lets some of the pull through. In
    // a view 300 wide, a pull of 100 past the left edge gives offset -100 and ends about 46.5 past
    // it.
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        // Pulled past an edge, the content follows the finger less and less.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // The velocity measured during the drag stays, and LateUpdate glides on with it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.0f;  // wheel up scrolls the content down into view
    if (vertical_ && !horizontal_) {
        // With one axis in use, the stronger wheel direction drives it, so an ordinary wheel also
        // scrolls a horizontal view.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    scrolling_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    // With no time passed there is nothing to animate, and the velocity below would divide by
    // zero.
    if (dt > 0.0f) {
        if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
            Vector2 position = c->anchoredPosition();
            for (int a = 0; a < 2; ++a) {
                float v = Get(velocity_, a);
                if (movementType_ == MovementType::Elastic && Get(offset, a) != 0) {
                    // Spring back inside the view.
                    const float smooth = scrolling_ ? elasticity_ * 3.0f : elasticity_;
                    const float from = Get(c->anchoredPosition(), a);
                    SetAxis(position, a, Mathf::SmoothDamp(from, from + Get(offset, a), v, smooth, Mathf::Infinity, dt));
                    if (std::fabs(v) < 1.0f) v = 0;
                } else if (inertia_) {
                    // The power of dt makes the decay independent of the frame rate: at 0.135, a
                    // speed of 1000 is 135 after one second, in one step or in many.
                    v *= std::pow(decelerationRate_, dt);
                    // Decay alone never reaches zero, so slow motion is cut off here and the
                    // content comes to rest.
                    if (std::fabs(v) < 1.0f) v = 0;
                    SetAxis(position, a, Get(position, a) + v * dt);
                } else {
                    v = 0;
                }
                SetAxis(velocity_, a, v);
            }
            if (movementType_ == MovementType::Clamped) {
                offset = CalculateOffset(position - c->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia_) {
            const Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
            // Blends in the newest speed by dt * 10, about a sixth at 60 frames per second, so one
            // uneven frame does not decide the glide.
            velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10.0f);
        }
    }
    const Vector2 position = c->anchoredPosition();
    // hasPrev_ makes the first pass report even if nothing moved.
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || position != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged_.Invoke(normalizedPosition());
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        // Read again because a listener may have moved the content; that move then counts as
        // already reported.
        prevPosition_ = c->anchoredPosition();
        hasPrev_ = true;
    }
    scrolling_ = false;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        // The handle shows the visible share and shrinks while the content is past an edge: view
        // 300, content 500 gives 0.6, and 0.5 at an offset of 50.
        h->setSize(contentBounds_.width > 0
                       ? Mathf::Clamp01((viewBounds_.width - std::fabs(offset.x)) / contentBounds_.width)
                       : 1.0f);
        h->setValue(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        v->setSize(contentBounds_.height > 0
                       ? Mathf::Clamp01((viewBounds_.height - std::fabs(offset.y)) / contentBounds_.height)
                       : 1.0f);
        v->setValue(verticalNormalizedPosition());
    }
}

float ScrollRect::NormalizedPosition(int a) {
    UpdateBounds();
    const float content = Get(contentBounds_.size(), a), view = Get(viewBounds_.size(), a);
    // Content that fits has nothing to scroll, and the division below would be by zero; the answer
    // is then just 0 or 1.
    if (content <= view || Mathf::Approximately(content, view)) {
        return Get(viewBounds_.min(), a) > Get(contentBounds_.min(), a) ? 1.0f : 0.0f;
    }
    // Example: view 0 to 300, content -50 to 450 gives 50 / 200 = 0.25. Content pulled past an
    // edge gives values outside 0 to 1.
    return (Get(viewBounds_.min(), a) - Get(contentBounds_.min(), a)) / (content - view);
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedPosition(1); }

Vector2 ScrollRect::normalizedPosition() { return {NormalizedPosition(0), NormalizedPosition(1)}; }

void ScrollRect::setNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// The inverse of NormalizedPosition for one axis. Example: value 0.25 with 200 hidden wants the
// content to start at -50; if it starts at 0, the anchored position goes down by 50.
void ScrollRect::SetNormalizedPosition(float value, int a) {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    const float hidden = Get(contentBounds_.size(), a) - Get(viewBounds_.size(), a);
    const float contentMin = Get(viewBounds_.min(), a) - value * hidden;
    Vector2 anchored = c->anchoredPosition();
    const float target = Get(anchored, a) + contentMin - Get(contentBounds_.min(), a);
    // A bar set to the present position asks for the place the content already has; ignoring that
    // keeps the velocity, which a real jump clears.
    if (std::fabs(Get(anchored, a) - target) > 0.01f) {
        SetAxis(anchored, a, target);
        c->setAnchoredPosition(anchored);
        SetAxis(velocity_, a, 0.0f);
        UpdateBounds();
    }
}

// Binds the fields themselves, so a scrollbar assigned this way gets its listener at the next
// HookScrollbars.
struct ScrollRectFields {
    static void Reflect(TypeBuilder<ScrollRect>& t) {
        t.Field("content", &ScrollRect::content_);
        t.Field("viewport", &ScrollRect::viewport_);
        t.Field("horizontal", &ScrollRect::horizontal_);
        t.Field("vertical", &ScrollRect::vertical_);
        t.Field("movementType", &ScrollRect::movementType_);
        t.Field("elasticity", &ScrollRect::elasticity_);
        t.Field("inertia", &ScrollRect::inertia_);
        t.Field("decelerationRate", &ScrollRect::decelerationRate_);
        t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity_);
        t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar_);
        t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar_);
        t.Field("onValueChanged", &ScrollRect::onValueChanged_);
        t.Op("StopMovement", &ScrollRect::StopMovement);
    }
};

SKY_COMPONENT(ScrollRect, Component) { ScrollRectFields::Reflect(t); }

}  // namespace engine

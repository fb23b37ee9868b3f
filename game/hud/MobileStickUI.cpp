/*
 * Turns pointer drags into a two-axis value and moves the icon to match. Each drag event is
 * converted from pixels to canvas units and passed to MoveStick, which limits the position,
 * derives the value and places the icon. Ending the drag resets all three, while disabling the
 * component clears the value and the pressed flag.
 */
#include "game/hud/MobileStickUI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace game {

using engine::Vector2;

void MobileStickUI::PlaceIcon() {
    if (!StickImageRectTR && StickIcon) StickImageRectTR = &engine::RectTransform::Of(StickIcon->gameObject());
    if (StickImageRectTR) StickImageRectTR->setAnchoredPosition(StickPos);
}

// Without the threshold, small finger movements reach the stick at once.
void MobileStickUI::OnInitializePotentialDrag(engine::PointerEventData& eventData) { eventData.useDragThreshold = false; }

void MobileStickUI::OnBeginDrag(engine::PointerEventData&) { isPressed_ = true; }

void MobileStickUI::OnDrag(engine::PointerEventData& eventData) {
    // Pointer movement is in screen pixels; the stick works in canvas units.
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    // With no canvas above, or a scale of 0, pixels count as canvas units, which avoids a division
    // by zero.
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    MoveStick(eventData.delta / scale);
}

void MobileStickUI::MoveStick(const Vector2& delta) {
    StickPos += delta;
    // Movement past the rim is dropped, not stored, so dragging back moves the stick immediately.
    if (StickPos.magnitude() > MaxRadius) StickPos = StickPos.normalized() * MaxRadius;
    // Past the dead zone the value grows from 0 and reaches 1 at the rim.
    const float span = MaxRadius - DeadZone;
    auto axis = [&](float v) {
        // With radius 200 and dead zone 30 the span is 170: 20 gives 0, 115 gives 85 / 170 = 0.5
        // and -200 gives -1. A dead zone as large as the radius gives 0 everywhere.
        return span > 0.0f ? engine::Mathf::MoveTowards(v, 0.0f, DeadZone) / span : 0.0f;
    };
    inputValue_ = Vector2(axis(StickPos.x), axis(StickPos.y));
    PlaceIcon();
}

void MobileStickUI::OnEndDrag(engine::PointerEventData&) {
    isPressed_ = false;
    inputValue_ = Vector2::zero;
    StickPos = Vector2::zero;
    PlaceIcon();
}

void MobileStickUI::OnDisable() {
    isPressed_ = false;
    inputValue_ = Vector2::zero;
}

SKY_COMPONENT(MobileStickUI, engine::Component) {
    t.Field("StickIcon", &MobileStickUI::StickIcon);
    t.Field("MaxRadius", &MobileStickUI::MaxRadius);
    t.Field("DeadZone", &MobileStickUI::DeadZone);
    t.Field("StickImageRectTR", &MobileStickUI::StickImageRectTR);
}

}  // namespace game

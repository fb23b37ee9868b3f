#pragma once
// MobileStickUI: a drag stick for the on-foot character's move and look input (nothing in the
// race reads it). Dragging moves the stick within MaxRadius of its centre; InputValue is the
// stick's position past DeadZone on each axis, scaled so the rim reads 1. Letting go centres it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

class MobileStickUI : public engine::Component,
                      public engine::IInitializePotentialDragHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    engine::Ref<engine::Image> StickIcon;
    float MaxRadius = 200.0f;  // canvas units the stick travels from its centre
    float DeadZone = 30.0f;    // canvas units on each axis that read 0
    engine::Vector2 StickPos;  // canvas units from the centre
    engine::Ref<engine::RectTransform> StickImageRectTR;  // the icon's; found from StickIcon when unset

    const engine::Vector2& InputValue() const { return inputValue_; }  // -1..1 on each axis
    bool IsPressed() const { return isPressed_; }

    bool WantsUpdates() const override { return false; }
    void OnDisable() override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // Moves the stick by `delta` canvas units and updates InputValue and the icon.
    void MoveStick(const engine::Vector2& delta);

private:
    void PlaceIcon();
    engine::Vector2 inputValue_;
    bool isPressed_ = false;
};

}  // namespace game

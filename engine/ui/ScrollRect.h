#pragma once
// ScrollRect: a scroll view. Dragging anywhere on it moves its content rectangle inside the
// viewport (horizontally, vertically or both); released, the content glides on (inertia, the
// velocity decaying by decelerationRate per second) and springs back inside the viewport if it
// was pulled past an edge (Elastic; Clamped never lets it past; Unrestricted does not care).
// Each frame (LateUpdate, unscaled time) it updates its scrollbars and raises onValueChanged
// with normalizedPosition when the content moved. Scrollbars also drive it.
#include "engine/core/Reflection.h"
#include "engine/data/Event.h"
#include "engine/math/Geometry.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {


enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
SKY_ENUM(MovementType, {"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2})

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* c) { content_ = c; }
    RectTransform* viewport() const { return viewport_.get(); }
    void setViewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void setElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float r) { decelerationRate_ = r; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void setScrollSensitivity(float s) { scrollSensitivity_ = s; }
    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
    void setHorizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
    void setVerticalScrollbar(Scrollbar* s);
    Event<Vector2>& onValueChanged() { return onValueChanged_; }

    // Content units per second.
    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero; }
    bool dragging() const { return dragging_; }

    // 0 = content at its start (left or bottom edge in view), 1 = at its end.
    Vector2 normalizedPosition();
    void setNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition();
    void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    RectTransform& viewRect();

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    friend struct ScrollRectFields;
    void UpdateBounds();
    Rect ContentBoundsInView();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPosition(int axis);
    void UpdateScrollbars(Vector2 offset);
    void HookScrollbars();
    void UnhookScrollbars();
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    Ref<Scrollbar> horizontalScrollbar_, verticalScrollbar_;
    Event<Vector2> onValueChanged_;

    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStartLocal_, contentStartPosition_;
    Rect viewBounds_, contentBounds_;  // in the viewport's local space
    Rect prevViewBounds_, prevContentBounds_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
    int hToken_ = 0, vToken_ = 0;
    Ref<Scrollbar> hookedH_, hookedV_;
};

}  // namespace engine

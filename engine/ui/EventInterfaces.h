#pragma once
// Pointer events: what the event system tells UI components about the mouse and each finger.
// Any component can receive them by implementing one of the handler interfaces below; the event
// system finds the handler on the object under the pointer or the nearest parent that has one
// (only enabled components on active objects receive events).
//
//   class MyKnob : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
//       void OnPointerDown(engine::PointerEventData& e) override { ... e.position ... }
//       void OnDrag(engine::PointerEventData& e) override { ... e.delta ... }
//   };
//
// Positions are screen pixels with the origin at the bottom left (as Input::mousePosition).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

// One element under a screen point, as the event system's hit test reports it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int sortingOrder = 0;  // of the canvas
    int depth = 0;         // draw order inside the canvas; larger is in front
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// The state of one pointer (the mouse is pointer -1, each finger its finger id).
class PointerEventData {
public:
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;       // now
    Vector2 delta;          // moved since the last frame
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;    // mouse wheel, in pixels this frame (30 per wheel step)
    float clickTime = 0.0f;  // unscaled time of the last click
    int clickCount = 0;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Ref<GameObject> pointerEnter;     // the object the pointer is over (the hit itself)
    Ref<GameObject> pointerPress;     // the object that received the press (may be a parent)
    Ref<GameObject> rawPointerPress;  // the hit object at the press
    Ref<GameObject> pointerDrag;      // the object receiving drag events
    std::vector<Ref<GameObject>> hovered;  // every object entered, the hit and its parents

    bool eligibleForClick = false;
    bool dragging = false;
    // Cleared by handlers that want drags to start at once (sliders, joysticks).
    bool useDragThreshold = true;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

    // A handler may mark the event as used; the event system itself does not read it.
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// A press and a release on the same object, with no drag of another object in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// At the press, before any drag: a handler may clear useDragThreshold.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// On the object under a pointer released at the end of a drag.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine

#pragma once
// ObjectRotator: the garage's turntable. It spins slowly on its own, and a finger that goes down
// on the touch area turns it instead: the turn rate follows the finger's offset from where it went
// down, so holding the finger still to one side keeps the model turning.
//
// Each frame:
//   1. while isRotating, turn about the own up axis by rotationSpeed x frame time;
//   2. look at the first finger: ended or cancelled -> spin again, drag over; just begun while the
//      touch area is pressed -> stop spinning, start a drag at the finger's position;
//   3. while dragging and the touch area is pressed, turn about the world up axis by
//      -(finger x - dragOrigin x) x rotationSpeedfinger x frame time.
// Without a touch screen (a desktop outside touch mode) the left mouse button is the finger.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

namespace game {

class TouchManager;

class ObjectRotator : public engine::Component {
public:
    float rotationSpeed = 50.0f;       // deg/s, idle spin
    float rotationSpeedfinger = 1.0f;  // deg/s per pixel of finger offset from the drag origin
    bool isRotating = true;            // idle spin on
    bool isDragging = false;           // a drag that began on the touch area
    engine::Vector2 dragOrigin;        // px, where the drag began
    engine::Ref<TouchManager> touchManager;  // the touch area's pressed flag

    static ObjectRotator* instance() { return instance_.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // No effect: the drag is read from the touches each frame.
    void TouchDown() {}
    void toucUp() {}
    void OnMouseDrag() {}

private:
    bool TouchAreaPressed() const;
    // The first finger, or the left mouse button standing in for it; false when neither is down
    // nor just lifted.
    static bool FirstTouch(engine::Touch& touch);

    inline static engine::Ref<ObjectRotator> instance_;
};

}  // namespace game

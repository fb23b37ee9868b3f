#pragma once
// Touch: one finger on the screen in the current frame. Positions are in pixels with the origin
// at the bottom left, as the mouse position is.
#include "engine/core/Reflection.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
SKY_ENUM(TouchPhase, {"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4})

enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };
SKY_ENUM(TouchType, {"Direct", 0}, {"Indirect", 1}, {"Stylus", 2})

struct Touch {
    // Small and stable while the finger is down: the lowest number no other touch holds.
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;     // where the finger went down
    Vector2 deltaPosition;   // movement since the last frame (zero in the frame it began)
    float deltaTime = 0.0f;  // seconds since the last frame
    // 1 for a tap; 2, 3, ... when taps follow each other quickly at about the same place.
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 1.0f;
};

}  // namespace engine

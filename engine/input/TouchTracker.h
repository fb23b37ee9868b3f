#pragma once
// Follows fingers across frames and reports them as touches with their phases: Began in the
// frame a finger went down, Moved or Stationary while it stays, Ended in the frame it lifted
// (Canceled when tracking was lost), gone the frame after. A finger that goes down and up within
// one frame is reported Began, then Ended in the next frame, so no tap is lost.
#include <cstdint>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class TouchTracker {
public:
    // Identifies a finger for the platform: the touch device and its finger number.
    struct Key {
        int64_t device = 0;
        int64_t finger = 0;
        bool operator==(const Key& o) const { return device == o.device && finger == o.finger; }
    };

    bool multiTouch = true;  // false: only the first finger down counts

    // Call once per frame before the frame's finger events.
    void BeginFrame(float now);
    void Down(Key key, Vector2 position, float pressure, TouchType type, float now);
    void Move(Key key, Vector2 position, float pressure);
    void Up(Key key, Vector2 position, float now);
    void CancelAll();
    // The frame's touches, in the order the fingers went down.
    void EndFrame(std::vector<Touch>& out, float dt) const;

    bool IsDown(Key key) const;
    int liveCount() const;

private:
    struct Tracked {
        Key key;
        int fingerId = 0;
        Vector2 position, framePosition, startPosition;
        float pressure = 1.0f;
        TouchType type = TouchType::Direct;
        int tapCount = 1;
        float beganAt = 0.0f;
        bool began = false, ended = false, endNextFrame = false, canceled = false;
        bool live() const { return !ended && !endNextFrame && !canceled; }
    };
    Tracked* FindLive(Key key);
    int FreeFingerId() const;

    std::vector<Tracked> touches_;
    // The last tap, for counting quick repeated taps.
    float lastTapEnd_ = -1.0f;
    Vector2 lastTapPosition_;
    int lastTapCount_ = 0;
};

}  // namespace engine

/*
 * Follows fingers from down to up and turns them into one Touch per finger and frame. Calls must
 * run in the order BeginFrame, then any Down, Move, Up or CancelAll, then EndFrame: the first sets
 * the base for movement, the last reads the flags the others left. Ended and canceled touches stay
 * listed until the next BeginFrame so that they can be reported.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kTapSeconds = 0.5f;  // a tap is shorter than this, and so is the gap to the next
constexpr float kTapSlop = 40.0f;    // pixels a tap may wander
}  // namespace

void TouchTracker::BeginFrame(float /*now*/) {
    // Removal comes before the promotion below. A finger down and up within frame 5 reports Began
    // in 5, Ended in 6, and is gone in 7.
    std::erase_if(touches_, [](const Tracked& t) { return t.ended || t.canceled; });
    for (Tracked& t : touches_) {
        if (t.endNextFrame) {
            t.endNextFrame = false;
            t.ended = true;
        }
        t.framePosition = t.position;
        t.began = false;
    }
}

TouchTracker::Tracked* TouchTracker::FindLive(Key key) {
    for (Tracked& t : touches_) {
        if (t.key == key && t.live()) return &t;
    }
    return nullptr;
}

bool TouchTracker::IsDown(Key key) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const Tracked& t) { return t.key == key && t.live(); });
}

int TouchTracker::liveCount() const {
    return static_cast<int>(std::count_if(touches_.begin(), touches_.end(), [](const Tracked& t) { return t.live(); }));
}

// Entries that have ended but are still listed keep their number, so it is not reused in the frame
// that reports the end. With 0 and 2 taken, the answer is 1.
int TouchTracker::FreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(touches_.begin(), touches_.end(), [&](const Tracked& t) { return t.fingerId == id; });
        if (!used) return id;
    }
}

void TouchTracker::Down(Key key, Vector2 position, float pressure, TouchType type, float now) {
    if (FindLive(key)) return;  // a repeated down for a finger we already follow
    if (!multiTouch && liveCount() > 0) return;
    Tracked t;
    t.key = key;
    t.fingerId = FreeFingerId();
    t.position = t.framePosition = t.startPosition = position;
    t.pressure = pressure;
    t.type = type;
    t.beganAt = now;
    t.began = true;
    // The gap runs from the last lift to this press: a tap lifted at 1.0 s and a press at 1.3 s,
    // 10 pixels away, give tapCount 2.
    const bool repeat = lastTapCount_ > 0 && now - lastTapEnd_ < kTapSeconds &&
                        (position - lastTapPosition_).magnitude() < kTapSlop;
    t.tapCount = repeat ? lastTapCount_ + 1 : 1;
    touches_.push_back(t);
}

void TouchTracker::Move(Key key, Vector2 position, float pressure) {
    if (Tracked* t = FindLive(key)) {
        t->position = position;
        t->pressure = pressure;
    }
}

void TouchTracker::Up(Key key, Vector2 position, float now) {
    Tracked* t = FindLive(key);
    if (!t) return;
    t->position = position;
    if (t->began) t->endNextFrame = true;
    else t->ended = true;
    const bool tap = now - t->beganAt < kTapSeconds && (position - t->startPosition).magnitude() < kTapSlop;
    // A long press or a drag stores 0, which makes the next Down start again at 1.
    lastTapCount_ = tap ? t->tapCount : 0;
    lastTapEnd_ = now;
    lastTapPosition_ = position;
}

void TouchTracker::CancelAll() {
    for (Tracked& t : touches_) {
        if (t.live()) t.canceled = true;
    }
    lastTapCount_ = 0;
}

void TouchTracker::EndFrame(std::vector<Touch>& out, float dt) const {
    out.clear();
    for (const Tracked& t : touches_) {
        Touch touch;
        touch.fingerId = t.fingerId;
        touch.position = t.position;
        touch.rawPosition = t.startPosition;
        touch.deltaPosition = t.began ? Vector2() : t.position - t.framePosition;
        touch.deltaTime = dt;
        touch.tapCount = t.tapCount;
        touch.type = t.type;
        touch.pressure = t.pressure;
        // The order of the tests matters: a finger canceled in the frame it began reports
        // Canceled, not Began.
        if (t.canceled) touch.phase = TouchPhase::Canceled;
        else if (t.ended) touch.phase = TouchPhase::Ended;
        else if (t.began) touch.phase = TouchPhase::Began;
        else if (touch.deltaPosition.sqrMagnitude() > 0.0f) touch.phase = TouchPhase::Moved;
        else touch.phase = TouchPhase::Stationary;
        out.push_back(touch);
    }
}

}  // namespace engine

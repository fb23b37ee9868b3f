/*
 * Samples keyed curves and maps playback time into a clip. Position and rotation keys share one
 * segment search and differ in how they blend and in what they return when empty. The
 * registrations at the end name the clip's fields for scene data.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimFields.h"
#include "engine/data/Reflect.h"

namespace engine {

namespace {

// The segment around `time` and the blend factor inside it; -1 when a single key holds.
template <typename Keys>
int Segment(const Keys& k, float time, ClipInterpolation mode, float& t) {
    const size_t n = k.times.size();
    // Needs at least one key, since front() and back() are read; both Evaluate methods return
    // early on empty keys.
    if (n == 1 || time <= k.times.front()) {
        t = 0.0f;
        return 0;
    }
    if (time >= k.times.back()) {
        t = 0.0f;
        return static_cast<int>(n - 1);
    }
    // Finds the first key after `time`, so the one before it opens the segment. With times 0, 0.6,
    // 1.2 and time 0.9, i is 1 and t is 0.5. The end checks above guarantee that key i + 1 exists.
    const auto it = std::upper_bound(k.times.begin(), k.times.end(), time);
    const int i = static_cast<int>(it - k.times.begin()) - 1;
    const float span = k.times[i + 1] - k.times[i];
    t = span > 0.0f ? (time - k.times[i]) / span : 1.0f;
    // Flattens the blend near both keys: 0.25 becomes about 0.16, while 0.5 stays 0.5.
    if (mode == ClipInterpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return i;
}

}  // namespace

void PositionKeys::Add(float time, const Vector3& value) {
    times.push_back(time);
    values.push_back(value);
}

Vector3 PositionKeys::Evaluate(float time, ClipInterpolation mode) const {
    if (times.empty()) return Vector3::zero;
    float t = 0.0f;
    const int i = Segment(*this, time, mode, t);
    // A zero blend must return here: at the last key there is no values[i + 1] to read.
    if (t <= 0.0f) return values[i];
    return Vector3::LerpUnclamped(values[i], values[i + 1], t);
}

void RotationKeys::Add(float time, const Quaternion& value) {
    times.push_back(time);
    values.push_back(value);
}

Quaternion RotationKeys::Evaluate(float time, ClipInterpolation mode) const {
    if (times.empty()) return Quaternion::identity;
    float t = 0.0f;
    const int i = Segment(*this, time, mode, t);
    if (t <= 0.0f) return values[i];
    return Quaternion::SlerpUnclamped(values[i], values[i + 1], t);
}

float AnimationClip::ClipTime(float time) const {
    if (length <= 0.0f) return 0.0f;
    if (loop) {
        const float r = std::fmod(time, length);
        // fmod keeps the sign of `time`, so with length 1.2 a time of -0.3 becomes 0.9. A time of
        // exactly `length` wraps to 0.
        return r < 0.0f ? r + length : r;
    }
    return std::clamp(time, 0.0f, length);
}

SKY_RECORD(BoneCurve) {
    t.Field("path", &BoneCurve::path);
    t.Field("bone", &BoneCurve::bone);
    t.Field("position", &BoneCurve::position);
    t.Field("rotation", &BoneCurve::rotation);
}

SKY_RECORD(AnimationEvent) {
    t.Field("time", &AnimationEvent::time);
    t.Field("function", &AnimationEvent::function);
    t.Field("floatParameter", &AnimationEvent::floatParameter);
    t.Field("intParameter", &AnimationEvent::intParameter);
    t.Field("stringParameter", &AnimationEvent::stringParameter);
}

SKY_RECORD(AnimationClip) {
    t.Field("name", &AnimationClip::name);
    t.Field("length", &AnimationClip::length);
    t.Field("loop", &AnimationClip::loop);
    t.Field("interpolation", &AnimationClip::interpolation);
    t.Field("curves", &AnimationClip::curves);
    t.Field("events", &AnimationClip::events);
}

}  // namespace engine

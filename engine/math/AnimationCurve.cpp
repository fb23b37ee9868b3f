/*
 * Keeps a curve's keys in a vector sorted by time and turns a time into a value. Methods that edit
 * keys in place first call Own, so a vector shared with copied curves is duplicated before it
 * changes. Evaluate clamps to the end keys, finds the segment around the time and passes its two
 * keys to Hermite. Its search relies on the sorted order, so code that changes key times must sort
 * or insert in order.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Needs k0.time < k1.time, which Evaluate's choice of segment ensures, so dt is not zero. Tangents
// are slopes per time unit and are multiplied by dt because s runs 0..1. Flat tangents from value
// 0 to 1 give 0.15625 at s = 0.25 and 0.5 at s = 0.5.
float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
    float m0 = k0.outTangent;
    float m1 = k1.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

// Keys given through setKeys may share a time; such a pair counts as flat instead of dividing by
// zero.
float Slope(const Keyframe& a, const Keyframe& b) {
    float dt = b.time - a.time;
    return dt != 0.0f ? (b.value - a.value) / dt : 0.0f;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) { setKeys(std::vector<Keyframe>(keys)); }

const std::vector<Keyframe>& AnimationCurve::NoKeys() noexcept {
    static const std::vector<Keyframe> none;
    return none;
}

// Call before taking iterators or references for an edit: when the keys are shared, keys_ moves to
// a fresh copy and the other curves keep the old vector.
std::vector<Keyframe>& AnimationCurve::Own() {
    if (!keys_) keys_ = std::make_shared<std::vector<Keyframe>>();
    else if (keys_.use_count() > 1) keys_ = std::make_shared<std::vector<Keyframe>>(*keys_);
    return *keys_;
}

void AnimationCurve::Sort() {
    std::vector<Keyframe>& keys = Own();
    // Stable, so keys with equal times stay in the order they were given.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    lastSegment_ = 0;
}

float AnimationCurve::Evaluate(float time) const noexcept {
    if (!keys_) return 0.0f;
    const std::vector<Keyframe>& ks = *keys_;
    std::size_t n = ks.size();
    if (n == 0) return 0.0f;
    // The negated test also sends NaN to the first key.
    if (n == 1 || !(time > ks[0].time)) return ks[0].value;
    if (time >= ks[n - 1].time) return ks[n - 1].value;

    // Segment i spans keys i and i + 1 with keys[i].time <= time < keys[i + 1].time. Curves are
    // mostly read at slowly moving times, so try the last segment and its successor first.
    auto inside = [&ks, time](std::size_t i) { return ks[i].time <= time && time < ks[i + 1].time; };
    std::size_t i = lastSegment_;
    if (i + 1 >= n || !inside(i)) {
        if (i + 2 < n && inside(i + 1)) {
            ++i;
        } else {
            // The early returns leave time strictly between the first and last key, so the result
            // is neither begin nor end and i + 1 is valid. With keys at 0, 1 and 3, time 2 finds
            // index 2 and so segment 1.
            auto after = std::upper_bound(ks.begin(), ks.end(), time,
                                          [](float t, const Keyframe& k) { return t < k.time; });
            i = static_cast<std::size_t>(after - ks.begin()) - 1;
        }
        lastSegment_ = i;
    }
    return Hermite(ks[i], ks[i + 1], time);
}

int AnimationCurve::InsertSorted(const Keyframe& key) {
    std::vector<Keyframe>& ks = Own();
    auto at = std::upper_bound(ks.begin(), ks.end(), key, EarlierKey);
    // Taken before the insert, which may reallocate and invalidate the iterator.
    auto index = at - ks.begin();
    ks.insert(at, key);
    lastSegment_ = 0;
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    for (const Keyframe& k : keys())
        if (k.time == key.time) return -1;
    return InsertSorted(key);
}

int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe(time, value));
    // Only the new key's tangents change, not its neighbours'. A lone key keeps its zero tangents.
    if (index >= 0) SmoothTangents(index, 0.0f);
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    std::vector<Keyframe>& ks = Own();
    auto at = static_cast<std::size_t>(index);
    Keyframe moved = key;
    for (std::size_t j = 0; j < ks.size(); ++j)
        if (j != at && ks[j].time == key.time) moved.time = ks[at].time;
    // The old time has to be read above, before the key is erased.
    ks.erase(ks.begin() + index);
    return InsertSorted(moved);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    std::vector<Keyframe>& ks = Own();
    ks.erase(ks.begin() + index);
    lastSegment_ = 0;
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length() || length() < 2) return;
    std::vector<Keyframe>& ks = Own();
    auto i = static_cast<std::size_t>(index);
    float slope;
    if (i == 0) {
        slope = Slope(ks[0], ks[1]);
    } else if (i == ks.size() - 1) {
        slope = Slope(ks[i - 1], ks[i]);
    } else {
        // With slopes 2 on the left and 0 on the right, weight 0 gives 1 and weight 1 gives 2. End
        // keys have one segment and ignore weight.
        slope = (1.0f + weight) * 0.5f * Slope(ks[i - 1], ks[i]) +
                (1.0f - weight) * 0.5f * Slope(ks[i], ks[i + 1]);
    }
    ks[i].inTangent = slope;
    ks[i].outTangent = slope;
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    // A new vector leaves curves sharing the old one untouched, and Sort then finds it unshared
    // and makes no second copy.
    keys_ = std::make_shared<std::vector<Keyframe>>(std::move(keys));
    Sort();
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

}  // namespace engine

#pragma once
// A curve of keys joined by cubic Hermite segments: engine torque over rpm, grip over slip, damage
// over distance. Evaluation is clamped at both ends and is cheap enough for several curves per
// physics step per vehicle.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key, value units per time unit
    float outTangent = 0.0f;  // slope leaving the key

    constexpr Keyframe() noexcept = default;
    constexpr Keyframe(float time_, float value_) noexcept : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_) noexcept
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Hermite between the neighbouring keys (left key's outTangent, right key's inTangent, both
    // scaled by the segment length); the first key's value before it and the last key's value after
    // it; 0 for an empty curve. An infinite tangent makes the segment a step holding the left value.
    // Not thread-safe: it remembers the last segment it used.
    float Evaluate(float time) const noexcept;

    // Adds a key with tangents smoothed from its neighbours. Returns its index, or -1 (and adds
    // nothing) when a key already sits at that time.
    int AddKey(float time, float value);
    // Adds the key as given; -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    // Replaces the key at index and re-sorts; if another key already sits at key.time the old time
    // is kept. Returns the key's new index, or -1 for a bad index.
    int MoveKey(int index, const Keyframe& key);
    // Does nothing for a bad index.
    void RemoveKey(int index);
    // Sets the key's tangents to the slope through its neighbours, weighted by weight in -1..1
    // (0 evens the two sides; 1 follows only the left segment, -1 only the right).
    void SmoothTangents(int index, float weight);

    const std::vector<Keyframe>& keys() const noexcept { return keys_ ? *keys_ : NoKeys(); }
    // Stored sorted by time.
    void setKeys(std::vector<Keyframe> keys);
    int length() const noexcept { return static_cast<int>(keys().size()); }
    const Keyframe& operator[](int index) const { return keys().at(static_cast<std::size_t>(index)); }

    // A straight line (a single key when the times are equal).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends, S-shaped between.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    void Sort();
    int InsertSorted(const Keyframe& key);
    // The keys to edit: copies of a curve share them until one of them changes.
    std::vector<Keyframe>& Own();
    static const std::vector<Keyframe>& NoKeys() noexcept;

    // Shared by copies (every bike made from one template reads the same keys, which stay in the
    // cache), never edited while shared.
    std::shared_ptr<std::vector<Keyframe>> keys_;
    mutable std::size_t lastSegment_ = 0;
};

}  // namespace engine

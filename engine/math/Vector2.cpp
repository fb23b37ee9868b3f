/*
 * Holds the heavier parts of Vector2: checked indexing, a damped-spring step towards a target, and
 * text output.
 */
#include "engine/math/Vector2.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
    }
}

// The cast lets both overloads share one switch; nothing is written through it, so a const vector
// stays unchanged.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) noexcept {
    // The scalar spring on both axes at once, with the speed limit on the vector's length.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector2 change = current - target;
    Vector2 originalTo = target;
    // With maxSpeed 2 and smoothTime 0.5 the limit is 1, so a gap of 10 is damped as if the target
    // were 1 away.
    float maxChange = maxSpeed * smoothTime;
    float sqDist = change.sqrMagnitude();
    if (sqDist > maxChange * maxChange) change = change / std::sqrt(sqDist) * maxChange;
    target = current - change;

    Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector2 output = target + (change + temp) * exp;

    // Never step past the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        // Output already equals originalTo here, so a positive deltaTime leaves zero velocity.
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

std::string Vector2::ToString() const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
    return buffer;
}

}  // namespace engine

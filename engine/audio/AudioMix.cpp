/*
 * Turns one source's settings and the listener's pose into gain, pan and pitch for a voice, with
 * no state kept between calls; distance lowers the gain in proportion to the spatial blend.
 */
#include "engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace engine {

float DistanceAttenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 0.0f);
    const float hi = std::max(maxDistance, lo);
    // Past the maximum, inverse rolloff holds lo / hi instead of fading to zero: 2 and 50 give
    // 0.04.
    const float d = std::clamp(distance, lo, hi);
    if (mode == AudioRolloffMode::Linear) {
        if (hi <= lo) return d <= lo ? 1.0f : 0.0f;
        return 1.0f - (d - lo) / (hi - lo);
    }
    if (d <= 0.0f || d <= lo) return 1.0f;
    return lo / d;
}

VoiceMix MixFor(const SourceSettings& s, const ListenerPose& listener, float volumeScale) {
    VoiceMix mix;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    const Vector3 offset = s.position - listener.position;
    float gain = s.mute ? 0.0f : s.volume * volumeScale * listener.volume;
    if (blend > 0.0f) {
        const float atten = DistanceAttenuation(s.rolloff, offset.magnitude(), s.minDistance, s.maxDistance);
        // Blend 0.5 with attenuation 0.2 gives a factor of 0.6.
        gain *= 1.0f + (atten - 1.0f) * blend;
        const Vector3 local = Quaternion::Inverse(listener.rotation) * offset;
        if (local.sqrMagnitude() > 1e-8f) {
            const Vector3 dir = local.normalized();
            // Our z points ahead, OpenAL's -z does; the 2D part of the blend sits dead ahead.
            const Vector3 al(dir.x, dir.y, -dir.z);
            const Vector3 blended = Vector3(0.0f, 0.0f, -1.0f) * (1.0f - blend) + al * blend;
            // A source straight behind at blend 0.5 cancels to zero, which has no direction, so
            // the default pan stays.
            if (blended.sqrMagnitude() > 1e-6f) mix.pan = blended.normalized();
        }
    }
    mix.pitch = std::max(s.pitch, 0.0f);
    // A stopped tape makes no sound: pitch 0 holds the voice and silences it.
    mix.gain = mix.pitch > 0.0f ? std::max(gain, 0.0f) : 0.0f;
    return mix;
}

}  // namespace engine

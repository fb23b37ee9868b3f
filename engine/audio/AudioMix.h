#pragma once
// How loud a voice plays and where it sits in the stereo field, from its source's settings and
// the listener's pose. Computed by us rather than by OpenAL's distance model, so the blend
// between 2D and 3D (spatialBlend) behaves as game programmers expect and so a silent run knows
// the same volumes a device would play.
#include "engine/core/Reflection.h"
#include "engine/math/Math.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };
SKY_ENUM(AudioRolloffMode, {"Logarithmic", 0}, {"Linear", 1})

struct ListenerPose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    float volume = 1.0f;  // AudioListener::volume
};

struct SourceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 = 2D (no distance, centred), 1 = fully 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
    Vector3 position;
};

// What a voice hands to the output.
struct VoiceMix {
    float gain = 1.0f;
    float pitch = 1.0f;             // 0 holds the voice where it is
    Vector3 pan{0.0f, 0.0f, -1.0f}; // direction in OpenAL's listener space (x right, y up, -z ahead)
};

// Gain factor of a fully 3D source at `distance`: logarithmic is minDistance / distance, linear
// falls to 0 at maxDistance; both are 1 inside minDistance and stop changing past maxDistance.
float DistanceAttenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

VoiceMix MixFor(const SourceSettings& source, const ListenerPose& listener, float volumeScale);

}  // namespace engine

#pragma once
// AudioClip: PCM samples (float, mono or interleaved stereo) with a name and a sample rate. The
// game's clips are synthesised from the presets in content/audio/presets.json the first time
// they are asked for; code can also make clips of its own (AudioClip::Create + SetData).
//
// A run that nothing can hear makes deferred clips: they know their size from the start and
// render their samples the first time someone reads them.
//
// In scene data a clip field names a clip: "clip": "EngineMid" (or null).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/FieldTraits.h"

namespace engine {

class AudioClip final : public Object {
public:
    // Makes the interleaved samples of a deferred clip; it must give samples() * channels().
    using Renderer = std::function<std::vector<float>()>;

    AudioClip(std::string name, int lengthSamples, int channels, int frequency);
    // A deferred clip: `render` runs on the first read of the samples (data, GetData, SetData).
    AudioClip(std::string name, int lengthSamples, int channels, int frequency, Renderer render);

    // A clip by name: one made with Create, or a preset (synthesised on first use). Null, with
    // an error in the log, when there is no such clip.
    static AudioClip* Load(std::string_view name);
    // True when Load would find the clip (nothing is logged).
    static bool Exists(std::string_view name);
    // A silent clip owned by the audio system; fill it with SetData.
    static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);

    int samples() const { return frames_; }        // sample frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // sample frames per second
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f; }

    // Interleaved samples, channels() per frame.
    const std::vector<float>& data() const;
    // Copies samples out of / into the clip starting at a frame; false when they do not fit.
    bool GetData(float* out, int count, int offsetSamples) const;
    bool SetData(const float* in, int count, int offsetSamples);
    // Rises with every SetData, so the backend knows to upload the samples again.
    int version() const { return version_; }
    // False while a deferred clip has not made its samples yet.
    bool rendered() const { return !render_; }

private:
    void RenderNow() const;

    int frames_;
    int channels_;
    int frequency_;
    mutable std::vector<float> data_;
    mutable Renderer render_;  // set until a deferred clip's samples are made
    int version_ = 0;
};

// Clip fields in scene data: the clip's name or null. Defined here so that every file that can
// see a clip field sees this rule too.
template <>
struct FieldTraits<Ref<AudioClip>> {
    static std::string TypeName() { return "AudioClip"; }
    static void Load(Ref<AudioClip>& target, const Json& v, LoadContext& ctx);
    static void Copy(const Ref<AudioClip>& source, Ref<AudioClip>& target, const CopyContext&) { target = source; }
};

}  // namespace engine

/*
 * Stores a clip's samples and makes them on demand when the clip was given a render function.
 * Every access to the samples goes through RenderNow first, which runs that function once and
 * forces the result to the promised length. Lookup and creation by name are passed to the audio
 * system's clip collection, which scene loading uses too.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

// Out-of-range sizes are corrected, not refused: six channels become two, a zero frequency becomes
// one. data_ is sized from frames_ and channels_, so those must stay declared before it.
AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : frames_(std::max(lengthSamples, 0)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      data_(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0.0f) {
    setName(std::move(name));
}

AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency, Renderer render)
    : frames_(std::max(lengthSamples, 0)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      render_(std::move(render)),
      version_(1) {  // as a clip filled once with SetData, so outputs treat both alike
    setName(std::move(name));
}

void AudioClip::RenderNow() const {
    if (!render_) return;
    // Emptied before the call, so a read of this clip from inside the render function returns at
    // once instead of starting another render, and later reads skip it.
    Renderer render = std::move(render_);
    render_ = nullptr;
    data_ = render();
    const size_t expected = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
    if (data_.size() != expected) {
        // Reads stay inside the length everyone was told.
        Debug::LogError(Format("Audio clip '{0}' rendered {1} samples where {2} were expected", name(), data_.size(), expected));
        data_.resize(expected, 0.0f);
    }
}

const std::vector<float>& AudioClip::data() const {
    RenderNow();
    return data_;
}

AudioClip* AudioClip::Load(std::string_view name) {
    AudioClip* clip = AudioSystem::Get().clips().Find(name);
    if (!clip) Debug::LogError(Format("No audio clip named '{0}'", name));
    return clip;
}

bool AudioClip::Exists(std::string_view name) { return AudioSystem::Get().clips().Has(name); }

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    return AudioSystem::Get().clips().Create(std::move(name), lengthSamples, channels, frequency);
}

bool AudioClip::GetData(float* out, int count, int offsetSamples) const {
    RenderNow();
    // The offset counts frames but count is in single floats: in stereo, offset 10 starts at index
    // 20.
    const size_t start = static_cast<size_t>(std::max(offsetSamples, 0)) * static_cast<size_t>(channels_);
    // All or nothing: a range past the end copies no samples.
    if (count < 0 || start + static_cast<size_t>(count) > data_.size()) return false;
    std::memcpy(out, data_.data() + start, sizeof(float) * static_cast<size_t>(count));
    return true;
}

bool AudioClip::SetData(const float* in, int count, int offsetSamples) {
    RenderNow();  // the samples not written keep what the clip would have had
    const size_t start = static_cast<size_t>(std::max(offsetSamples, 0)) * static_cast<size_t>(channels_);
    // A refused write has still rendered the clip, but leaves the version alone.
    if (count < 0 || start + static_cast<size_t>(count) > data_.size()) return false;
    std::memcpy(data_.data() + start, in, sizeof(float) * static_cast<size_t>(count));
    ++version_;
    return true;
}

void FieldTraits<Ref<AudioClip>>::Load(Ref<AudioClip>& target, const Json& v, LoadContext& ctx) {
    // Cleared first, so null in the data leaves no clip.
    target = nullptr;
    if (v.is_null()) return;
    if (!v.is_string()) ctx.Fail(v, "expected the name of an audio clip, or null");
    const std::string name = v.get<std::string>();
    AudioClip* clip = AudioSystem::Get().clips().Find(name);
    if (!clip) ctx.Fail(v, "no audio clip named '" + name + "' (the clips are the presets in audio/presets.json)");
    target = clip;
}

}  // namespace engine

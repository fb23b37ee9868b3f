/*
 * Turns a name into a playable clip, looking first among the clips already made and then among the
 * presets the constructor loaded. The first lookup of a preset renders it at once or, with
 * deferral on, gives the clip a callback that renders later. The library keeps ownership of the
 * pointers it returns, so a replaced clip moves to retired_ instead of being freed.
 */
#include "engine/audio/ClipLibrary.h"

#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

ClipLibrary::ClipLibrary(const std::filesystem::path& presetsFile, std::string displayName) {
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it counts as a missing file.
    if (presetsFile.empty() || !std::filesystem::exists(presetsFile, ec)) {
        error_ = "no sound presets at " + presetsFile.string();
        Debug::LogWarning(Format("No sound presets ({0}): only clips made in code can play", presetsFile.string()));
        return;
    }
    loaded_ = synth::LoadPresets(presetsFile, displayName, presets_, error_);
    if (!loaded_) Debug::LogError(error_);
}

AudioClip* ClipLibrary::Find(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    auto preset = presets_.presets.find(name);
    if (preset == presets_.presets.end()) return nullptr;
    const int rate = presets_.sampleRate;
    std::unique_ptr<AudioClip> clip;
    if (defer_) {
        // The preset stays put in presets_ for as long as the clip lives.
        const synth::Preset* recipe = &preset->second;
        // The clip announces its length before rendering, so this must equal the size of what
        // Render returns later.
        const int frames = static_cast<int>(synth::RenderedSize(*recipe, rate));
        clip = std::make_unique<AudioClip>(std::string(name), frames, 1, rate,
                                           [recipe, rate] { return synth::Render(*recipe, rate); });
    } else {
        std::vector<float> samples = synth::Render(preset->second, rate);
        clip = std::make_unique<AudioClip>(std::string(name), static_cast<int>(samples.size()), 1, rate);
        clip->SetData(samples.data(), static_cast<int>(samples.size()), 0);
    }
    // Taken before the move below; moving the unique_ptr leaves the clip at the same address.
    AudioClip* raw = clip.get();
    clips_.emplace(std::string(name), std::move(clip));
    return raw;
}

bool ClipLibrary::Has(std::string_view name) const {
    return clips_.find(name) != clips_.end() || presets_.presets.find(name) != presets_.presets.end();
}

AudioClip* ClipLibrary::Create(std::string name, int lengthSamples, int channels, int frequency) {
    auto clip = std::make_unique<AudioClip>(name, lengthSamples, channels, frequency);
    AudioClip* raw = clip.get();
    // A clip made in code under a preset's name takes the name over for later lookups; the old
    // clip stays alive for whoever still plays it.
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        // After the swap, clip holds the old object, while raw points at the one now in the map.
        it->second.swap(clip);
        retired_.push_back(std::move(clip));
    } else {
        clips_.emplace(std::move(name), std::move(clip));
    }
    return raw;
}

void ClipLibrary::SynthesizeAll() {
    for (const auto& [name, preset] : presets_.presets) {
        // Reading data() makes a deferred clip render; Find alone would only register it.
        if (AudioClip* clip = Find(name)) clip->data();
    }
}

std::vector<std::string> ClipLibrary::PresetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, preset] : presets_.presets) names.push_back(name);
    return names;
}

}  // namespace engine

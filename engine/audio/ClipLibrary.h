#pragma once
// The clips of a run: the presets read from content/audio/presets.json (synthesised on first
// use and kept), and the clips code made with AudioClip::Create. Owned by the AudioSystem, so
// clips live as long as anything can play them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundPreset.h"

namespace engine {

class ClipLibrary {
public:
    // Reads the presets file; a broken file is logged (file, line, clip) and gives no presets.
    explicit ClipLibrary(const std::filesystem::path& presetsFile, std::string displayName = "audio/presets.json");
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // A created clip or a preset; null when neither has the name.
    AudioClip* Find(std::string_view name);
    bool Has(std::string_view name) const;
    AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);

    // Synthesises every preset not yet made (start-up, so the first race frame has no hitch).
    void SynthesizeAll();
    // When nothing can hear the clips: presets found from now on render their samples only when
    // they are read, knowing their size beforehand.
    void setDeferRendering(bool defer) { defer_ = defer; }
    bool defersRendering() const { return defer_; }

    bool presetsLoaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    std::vector<std::string> PresetNames() const;
    int sampleRate() const { return presets_.sampleRate; }

private:
    synth::PresetSet presets_;
    bool loaded_ = false;
    bool defer_ = false;
    std::string error_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::vector<std::unique_ptr<AudioClip>> retired_;  // replaced by a newer clip of the same name
};

}  // namespace engine

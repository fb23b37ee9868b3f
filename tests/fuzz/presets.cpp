// Sound presets: the synthesised clips' recipes.
#include "engine/audio/SoundPreset.h"
#include "tests/fuzz/FuzzSupport.h"

// Feeds arbitrary text to the preset parser; its result is ignored, so only a crash counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::synth::PresetSet presets;
    std::string error;
    engine::synth::ParsePresets(fuzz::Text(data, size), "presets.json", presets, error);
    return 0;
}

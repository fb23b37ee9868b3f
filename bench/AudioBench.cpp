// Synthesising the sound presets happens at start-up (or on first use of each clip).
#include <benchmark/benchmark.h>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundPreset.h"
#include "engine/core/Content.h"

namespace {

void BM_SynthesizeAllPresets(benchmark::State& state) {
    engine::synth::PresetSet set;
    std::string error;
    engine::synth::LoadPresets(engine::DefaultContentDir() / "audio/presets.json", "audio/presets.json", set, error);
    for (auto _ : state) {
        for (auto& [name, preset] : set.presets) benchmark::DoNotOptimize(engine::synth::Render(preset, set.sampleRate));
    }
}
BENCHMARK(BM_SynthesizeAllPresets)->Unit(benchmark::kMillisecond);

// A run nothing can hear: every preset is looked up (its size known) but none is synthesised.
void BM_FindAllPresetsDeferred(benchmark::State& state) {
    for (auto _ : state) {
        engine::ClipLibrary clips(engine::DefaultContentDir() / "audio/presets.json");
        clips.setDeferRendering(true);
        for (const std::string& name : clips.PresetNames()) benchmark::DoNotOptimize(clips.Find(name)->samples());
    }
}
BENCHMARK(BM_FindAllPresetsDeferred)->Unit(benchmark::kMillisecond);

}  // namespace

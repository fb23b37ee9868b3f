// Synthesising the sound presets happens at start-up (or on first use of each clip).
#include <benchmark/benchmark.h>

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

}  // namespace

// The engine's own cost per frame: every lifecycle call for many objects that do nothing.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

namespace {

class Idle : public engine::Component {
public:
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
};

void BM_FrameLoop(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
    engine.Frame(0.02f);  // starts everything
    for (auto _ : state) engine.Frame(0.02f);
    // Seconds per component and frame (reported in ns by the console).
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

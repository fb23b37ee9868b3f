// Rendering cost per frame of the RenderDemo scene, offscreen at 1280x720 on whatever GL the
// machine has (Mesa's llvmpipe in CI; LP_NUM_THREADS=2 mimics a two-core machine). Each frame
// ends with glFinish, so the time includes the rasteriser's work. Counters:
//   our_cpu_ms  our own code: effect simulation, culling, sorting, batching (no GL calls)
//   submit_ms   issuing the GL calls (the driver's CPU side included)
//   draws       draw calls per frame
// The "+200 objects" case adds 200 small boxes in view; the difference between the two cases
// divided by the extra draw calls is the cost of one draw call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Display.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

struct DemoRig {
    engine::LogCapture quiet;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Display> display;
    std::string error;

    bool Open(bool withDisplay) {
        engine = std::make_unique<engine::Engine>();
        engine->AddModule(std::make_unique<engine::RenderSystem>());
        if (withDisplay) {
            display = engine::Display::Open({engine::DisplayMode::Offscreen, 1280, 720, "bench"}, error);
            if (!display) return false;
        }
        if (!engine->LoadSceneNow("RenderDemo")) {
            error = "RenderDemo does not load";
            return false;
        }
        return true;
    }
    void AddBoxes(int count) {
        auto mesh = engine::MeshGenerators::Box({0.25f, 0.25f, 0.25f});
        auto material = std::make_shared<engine::Material>("Standard");
        material->setColor(engine::Color(0.9f, 0.6f, 0.2f));
        for (int i = 0; i < count; ++i) {
            auto* go = engine::GameObject::Create("BenchBox");
            go->transform().setPosition({-3.0f + static_cast<float>(i % 20) * 0.3f, 0.4f + static_cast<float>(i / 20) * 0.3f, 3.0f});
            go->AddComponent<engine::MeshFilter>()->setSharedMesh(mesh);
            go->AddComponent<engine::MeshRenderer>()->setSharedMaterial(material);
        }
    }
    ~DemoRig() {
        display.reset();
        engine.reset();
    }
};

void RunFrames(benchmark::State& state, DemoRig& rig) {
    for (int i = 0; i < 30; ++i) rig.engine->Frame(0.02f);  // warm up: uploads, shader variants
    if (rig.display) rig.display->device().Finish();
    double ours = 0, submit = 0;
    int draws = 0;
    for (auto _ : state) {
        rig.engine->Frame(0.02f);
        if (rig.display) rig.display->device().Finish();
        const auto& s = engine::RenderSystem::Get().stats();
        ours += s.prepareMs;
        submit += s.submitMs;
        draws = s.drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["our_cpu_ms"] = ours / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["draws"] = draws;
}

void BM_RenderDemoOffscreen(benchmark::State& state) {
    DemoRig rig;
    if (!rig.Open(true)) {
        state.SkipWithError(("no offscreen GL: " + rig.error).c_str());
        return;
    }
    if (state.range(0) > 0) rig.AddBoxes(static_cast<int>(state.range(0)));
    const int before = engine::QualitySettings::GetQualityLevel();
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(1)));
    state.SetLabel(engine::QualitySettings::current().name);
    RunFrames(state, rig);
    engine::QualitySettings::SetQualityLevel(before);
}
BENCHMARK(BM_RenderDemoOffscreen)
    ->ArgNames({"extra_objects", "quality"})
    ->Args({0, 2})
    ->Args({200, 2})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The same frame with no GL at all: what a headless run pays for culling and effects.
void BM_RenderDemoHeadless(benchmark::State& state) {
    DemoRig rig;
    if (!rig.Open(false)) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    if (state.range(0) > 0) rig.AddBoxes(static_cast<int>(state.range(0)));
    RunFrames(state, rig);
}
BENCHMARK(BM_RenderDemoHeadless)->Arg(0)->Arg(200)->ArgName("extra_objects")->Unit(benchmark::kMicrosecond);

}  // namespace

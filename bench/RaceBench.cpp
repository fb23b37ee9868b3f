// The race scene: loading it at a level (the scene, its twenty routes, the chosen level's geometry
// built on its first frame) into a started game (its sounds made, as the game makes them at
// start-up), and racing headless at level 19 with the player (--autopilot) and the three
// opponents, all ridden by the racing AI, drawing and playing nothing, as a headless race does.
// race_s_per_wall_s is how many seconds of race one wall-clock second runs.
// Run on one core: taskset -c 2 build/bench/skyramp-bench --benchmark_filter=Race
#include <benchmark/benchmark.h>

#include "app/App.h"
#include "app/Cli.h"
#include "app/RaceRun.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/race/GameManager.h"
#include "game/race/RacingStats.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

// As `--level N` loads it; with `autopilot` as `--level N --autopilot` does (no first-race tutorial).
bool LoadRace(Engine& engine, int level, bool autopilot = false) {
    app::CliOptions options;
    options.level = level;
    options.autopilot = autopilot;
    return engine.LoadSceneNow(app::PrepareRace(options));
}

void BM_RaceLoadScene(benchmark::State& state) {
    LogCapture quiet;
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PlayerPrefs::ResetInMemory();
        auto engine = std::make_unique<Engine>();
        AudioSystem::Options audio;
        audio.synthesizeAll = true;
        engine->AddModule(std::make_unique<AudioSystem>(audio));
        state.ResumeTiming();
        if (!LoadRace(*engine, level)) state.SkipWithError("the race scene did not load");
        engine->Frame(kStep);  // first activation: the level's geometry is built
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RaceLoadScene)->Arg(0)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_RaceSecondLevel19(benchmark::State& state) {
    LogCapture quiet;
    PlayerPrefs::ResetInMemory();
    Random::InitState(1);
    Engine engine;
    // As a headless race runs: nothing drawn, nothing heard (until the measurement ends).
    struct Unseen {
        Unseen() { app::SetPresentation(false, false); }
        ~Unseen() { app::SetPresentation(true, true); }
    } unseen;
    if (!LoadRace(engine, 19, true)) {
        state.SkipWithError("the race scene did not load");
        return;
    }
    std::string error;
    if (!app::AttachAutopilot(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    game::GameManager* gm = game::GameManager::Instance();
    // A fall is answered by a respawn (at the start until a gate is passed), so the race runs on
    // for the whole measurement instead of ending in a game over that stops time.
    gm->LastchekPoint = gm->StartingPoint;
    // Past the intro and the opponents' start, so every bike is riding.
    engine.RunFrames(400);
    const int bikes = 1 + static_cast<int>(gm->_racingStats->opponents.size());
    int64_t frames = 0;
    for (auto _ : state) {
        engine.RunFrames(50);
        frames += 50;
        if (Time::timeScale() == 0.0f) {
            state.SkipWithError("the race ended: time stood still");
            break;
        }
    }
    state.counters["bikes"] = bikes;
    state.counters["race_s_per_wall_s"] = benchmark::Counter(static_cast<double>(frames) * kStep, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceSecondLevel19)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

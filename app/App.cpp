#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/DriveRun.h"
#include "app/Window.h"
#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"

namespace app {

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Resolves --scene to a build index; -1 (with a message) if it names no scene of the build.
int SceneIndex(const std::string& scene) {
    if (scene.empty()) return 0;
    const bool digits = scene.find_first_not_of("0123456789") == std::string::npos;
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    int index = -1;
    if (digits && scene.size() < 9) index = std::stoi(scene);
    else index = engine::SceneManager::GetBuildIndexByName(scene);
    if (index < 0 || index >= count) {
        std::string names;
        for (int i = 0; i < count; ++i) {
            names += (i ? ", " : "") + std::to_string(i) + " " + engine::SceneManager::GetBuildEntry(i)->name;
        }
        std::fprintf(stderr, "skyramp: --scene: no scene '%s' in the build (it has %s)\n", scene.c_str(), names.c_str());
        return -1;
    }
    return index;
}

}  // namespace

int Run(const CliOptions& options) {
    engine::LogLevel level = engine::LogLevel::Info;
    engine::ParseLogLevel(options.logLevel, level);
    engine::Debug::SetLevel(level);

    engine::EngineOptions eo;
    eo.headless = options.headless;
    if (!options.contentDir.empty()) eo.contentDir = options.contentDir;
    if (!std::filesystem::exists(eo.contentDir / "build.json")) {
        std::fprintf(stderr, "skyramp: no content folder at %s (it has no build.json)\n", eo.contentDir.string().c_str());
        return 2;
    }
    if (options.seed) {
        eo.seed = *options.seed;
    } else if (!options.headless) {
        eo.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultPath());
    int code = 0;
    {
        engine::Engine engine(eo);
        const int index = engine.contentReady() ? SceneIndex(options.scene) : -1;
        if (!engine.contentReady()) {
            code = 1;
        } else if (index < 0) {
            code = 2;
        } else if (!engine.LoadSceneNow(index)) {
            code = 1;
        } else if (!options.drive.empty()) {
            code = RunDrive(engine, options);
        } else if (options.headless) {
            const float dt = engine::Time::fixedDeltaTime();
            int frames = 0;
            double seconds = 0.0;
            while (!g_stop && !engine.quitRequested() && (options.frames < 0 || frames < options.frames) &&
                   (options.seconds < 0 || seconds + 1e-9 < options.seconds)) {
                engine.Frame(dt);
                ++frames;
                seconds += dt;
            }
        } else {
            code = RunWindow(engine, options, g_stop);
        }
    }
    // Orderly exit: the stored settings reach the disk.
    engine::PlayerPrefs::Close();
    return code;
}

}  // namespace app

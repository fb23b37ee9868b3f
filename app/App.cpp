#include "app/App.h"

#include <SDL_hints.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/DriveRun.h"
#include "app/RaceRun.h"
#include "app/Window.h"
#include "engine/core/Core.h"
#include "engine/core/StopSignals.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PrefsAutosave.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/ads/AdsSimulator.h"
#include "engine/ui/UISystem.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "game/common/Presentation.h"
#include "game/effects/VehicleTelemetry.h"

namespace app {

namespace {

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

void SetPresentation(bool seen, bool heard) {
    engine::RenderSystem::Get().SetWorksWithoutDevice(seen);
    engine::UISystem::Get().setSeen(seen);
    game::Presentation::SetSeen(seen);
    game::Presentation::SetHeard(heard);
}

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

    // SIGINT, SIGTERM and SIGHUP end every kind of run after its frame, with the settings saved;
    // SDL must not turn them into a quit event of its own.
    engine::StopSignals::Install();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A --level race keeps its progress in a scratch store in memory: the player's file is never touched.
    if (options.level < 0) engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultPath());
    else engine::PlayerPrefs::ResetInMemory();
    int code = 0;
    {
        engine::Engine engine(eo);
        // What a frame changed in the stored settings is on disk when the frame ends.
        engine.AddModule(std::make_unique<engine::PrefsAutosave>());
        // Input first: its BeginFrame drains SDL's event queue for everyone else.
        engine::InputSystem::Options io;
        io.devices = !options.headless;  // game controllers and sensors only with a window
        io.touchMode = options.touch;
        engine.AddModule(std::make_unique<engine::InputSystem>(io));
        engine.AddModule(std::make_unique<engine::RenderSystem>());
        // The UI draws over the 3D view; simulated ads draw over the UI.
        engine.AddModule(std::make_unique<engine::UISystem>());
        // A headless run without a screenshot shows nothing: no culling, effects or view updates;
        // without a recording it plays nothing either.
        SetPresentation(!options.headless || !options.screenshot.empty(), !options.headless || !options.audioOut.empty());
        engine::AudioSystem::Options ao;
        ao.output = options.headless ? engine::AudioSystem::Output::Silent : engine::AudioSystem::Output::Device;
        ao.synthesizeAll = !options.headless;  // no hitch when the first race sound plays
        if (!options.audioOut.empty()) {
            // The mix is recorded through the loopback device; a window run still plays it aloud.
            ao.recordFile = options.audioOut;
            ao.recordMonitor = !options.headless;
            ao.loopbackSampleRate = 48000;
        }
        auto* audio = engine.AddModule(std::make_unique<engine::AudioSystem>(ao));
        if (!options.audioOut.empty() && !audio->recording()) {
            std::fprintf(stderr, "skyramp: --audio-out %s: the sound cannot be recorded there\n", options.audioOut.c_str());
            code = 2;
        }
        if (!options.telemetry.empty()) {
            auto telemetry = std::make_unique<game::VehicleTelemetry>();
            std::string why;
            if (telemetry->Open(options.telemetry, why)) {
                engine.AddModule(std::move(telemetry));
            } else {
                std::fprintf(stderr, "skyramp: --telemetry %s: %s\n", options.telemetry.c_str(), why.c_str());
                code = 2;
            }
        }
        engine.AddModule(engine::ads::AdsSimulator::CreateFromContent());
        // Headless runs draw nothing unless a screenshot is wanted; then they render offscreen.
        std::unique_ptr<engine::Display> display;
        if (code == 0 && engine.contentReady() && (!options.headless || !options.screenshot.empty())) {
            engine::Display::Options d;
            d.mode = options.headless ? engine::DisplayMode::Offscreen : engine::DisplayMode::Window;
            d.width = options.width;
            d.height = options.height;
            std::string error;
            display = engine::Display::Open(d, error);
            if (!display) {
                if (options.headless) std::fprintf(stderr, "skyramp: cannot render offscreen: %s\n", error.c_str());
                else std::fprintf(stderr, "skyramp: %s (use --headless to run without a display)\n", error.c_str());
                code = 1;
            }
        }
        int index = engine.contentReady() && code == 0 ? SceneIndex(options.scene) : -1;
        if (index >= 0 && options.level >= 0) index = PrepareRace(options);
        if (code != 0) {
            // the display could not be opened
        } else if (!engine.contentReady()) {
            code = 1;
        } else if (index < 0) {
            code = 2;
        } else if (!engine.LoadSceneNow(index)) {
            code = 1;
        } else if (!options.drive.empty()) {
            code = RunDrive(engine, options);
        } else if (std::string why; options.autopilot && !AttachAutopilot(why)) {
            std::fprintf(stderr, "skyramp: --autopilot: %s\n", why.c_str());
            code = 1;
        } else if (options.autopilot && options.headless) {
            code = RunAutopilotRace(engine, options);
        } else if (options.headless) {
            const float dt = engine::Time::fixedDeltaTime();
            const int shotFrame = options.screenshot.empty() ? -1 : ScreenshotFrame(options, dt, true);
            int frames = 0;
            double seconds = 0.0;
            while (!engine.quitRequested() && (options.frames < 0 || frames < options.frames) &&
                   (options.seconds < 0 || seconds + 1e-9 < options.seconds)) {
                if (frames == shotFrame) engine::RenderSystem::Get().RequestScreenshot(options.screenshot);
                engine.Frame(dt);
                if (display) display->Present();
                ++frames;
                seconds += dt;
            }
            if (shotFrame >= 0 && !engine::RenderSystem::Get().lastScreenshotOk()) {
                std::fprintf(stderr, "skyramp: no screenshot written to %s\n", options.screenshot.c_str());
                code = 1;
            }
        } else {
            code = RunWindow(engine, *display, options);
        }
        display.reset();
    }
    // Whatever runs next in this process (tests) is seen and heard again.
    game::Presentation::SetSeen(true);
    game::Presentation::SetHeard(true);
    // Orderly exit: the stored settings reach the disk.
    engine::PlayerPrefs::Close();
    if (const int signal = engine::StopSignals::Received()) {
        std::fprintf(stderr, "skyramp: stopped by %s\n", engine::StopSignals::Name(signal));
        if (code == 0) code = 128 + signal;
    }
    return code;
}

}  // namespace app

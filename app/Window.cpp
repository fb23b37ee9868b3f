/*
 * Runs the game in a window with measured frame times until a quit request or a frame or time
 * bound. RunWindow turns the window's quit event into an engine quit request, then repeats display
 * requests, engine frame, present and pacing. A screenshot has to be requested before the frame
 * that draws it, so the loop works out beforehand whether the coming frame is the one.
 */
#include "app/Window.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemEvents.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"

namespace app {

int ScreenshotFrame(const CliOptions& options, float fixedDeltaTime, bool fixedFrames) {
    // Frames count from 0, so 10 frames end with index 9.
    if (options.frames > 0) return options.frames - 1;
    if (fixedFrames && options.seconds > 0) {
        // 1 s at a step of 0.25 s is 4 frames, so index 3. Taking off 1e-6 keeps a tiny rounding
        // excess from adding a frame, and the max keeps very short times at index 0.
        return std::max(0, static_cast<int>(std::ceil(options.seconds / fixedDeltaTime - 1e-6)) - 1);
    }
    return 0;
}

namespace {

// Sleeps until the next frame is due when a frame-rate cap is set; vsync may already pace us.
class FramePacer {
public:
    void Wait() {
        const int fps = engine::Application::targetFrameRate();
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 now = SDL_GetPerformanceCounter();
        if (fps <= 0) {
            // Kept current while uncapped, so a cap set later starts from now.
            next_ = now;
            return;
        }
        const Uint64 period = freq / static_cast<Uint64>(fps);
        // At 100 fps the period is 10 ms. Due at 50 and called at 57, the next frame is due at 60,
        // which keeps the rhythm; called at 65, it restarts and is due at 75.
        if (next_ == 0 || now > next_ + period) next_ = now;  // fell behind: start again from now
        next_ += period;
        while (true) {
            const Uint64 t = SDL_GetPerformanceCounter();
            if (t >= next_) break;
            const double msLeft = static_cast<double>(next_ - t) * 1000.0 / static_cast<double>(freq);
            // SDL_Delay may sleep too long, so it stops about 1 ms short and the last 2 ms are
            // polled.
            if (msLeft > 2.0) SDL_Delay(static_cast<Uint32>(msLeft - 1.0));
            else SDL_Delay(0);
        }
    }

private:
    // When the latest frame was due, in performance counter ticks; 0 before the first call.
    Uint64 next_ = 0;
};

}  // namespace

int RunWindow(engine::Engine& engine, engine::Display& display, const CliOptions& options) {
    const int quitToken = engine::SystemEvents::Subscribe([&engine](const SDL_Event& e) {
        if (e.type == SDL_QUIT) engine.RequestQuit();
    });
    const bool wantShot = !options.screenshot.empty();
    // Frame times vary in a window, so a run bounded by --seconds is shot on the frame that reaches
    // the bound, not on a frame number guessed beforehand.
    const bool shotAtSeconds = wantShot && options.frames <= 0 && options.seconds > 0;
    // -1 matches no frame. The step of 0 is never divided by, because fixedFrames is false.
    const int shotFrame = wantShot && !shotAtSeconds ? ScreenshotFrame(options, 0.0f, false) : -1;
    FramePacer pacer;
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    double seconds = 0.0;
    while (!engine.quitRequested() && (options.frames < 0 || frames < options.frames) &&
           (options.seconds < 0 || seconds < options.seconds)) {
        display.ApplyRequests();
        const Uint64 now = SDL_GetPerformanceCounter();
        // Measured from loop start to loop start, so presenting and waiting count as well.
        const float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency()));
        last = now;
        // The same sum ends the loop below: at 1.990 s with a dt of 0.016 s and a bound of 2 s,
        // this is the last frame.
        if (frames == shotFrame || (shotAtSeconds && seconds + dt >= options.seconds)) {
            engine::RenderSystem::Get().RequestScreenshot(options.screenshot);
        }
        engine.Frame(dt);
        display.Present();
        pacer.Wait();
        ++frames;
        seconds += dt;
    }
    // The handler holds a reference to the engine, so it must not outlive this call.
    engine::SystemEvents::Unsubscribe(quitToken);
    if (wantShot && !engine::RenderSystem::Get().lastScreenshotOk()) {
        std::fprintf(stderr, "skyramp: no screenshot written to %s\n", options.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app

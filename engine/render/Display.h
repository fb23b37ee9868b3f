#pragma once
// Where frames go. Three backends:
//   Window    SDL2 window with an OpenGL 3.3 core context: resizable, F11 toggles fullscreen,
//             vsync from QualitySettings::vSyncCount, the cursor as Cursor says. Its drawable
//             size is measured every frame (Screen, and WindowSizes for pointer mapping); when no
//             window manager carries out a fullscreen request, the window covers its display
//             itself.
//   Offscreen SDL's offscreen video driver with a real GL context on Mesa (no display server);
//             the back buffer reads back, which is how tests and --screenshot render.
//   Headless  no GL at all: nothing is drawn, everything else (culling, particles, trails)
//             still runs. This is the render system without a device; no Display is needed.
// Opening a display attaches its GL device to the engine's RenderSystem; closing detaches it.
// Window events come through SystemEvents; the display does not pump the queue itself.
#include <SDL_rect.h>
#include <SDL_stdinc.h>

#include <memory>
#include <string>

#include "engine/render/GLDevice.h"

struct SDL_Window;

namespace engine {

enum class DisplayMode { Window, Offscreen };

class Display {
public:
    struct Options {
        DisplayMode mode = DisplayMode::Window;
        int width = 1280, height = 720;
        std::string title = "Skyramp";
    };
    // Null with the reason when no window or GL 3.3 context can be had.
    static std::unique_ptr<Display> Open(const Options& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    DisplayMode mode() const { return options_.mode; }
    GLDevice& device() { return *device_; }
    SDL_Window* window() const { return window_; }

    // Applies fullscreen, resolution, vsync and cursor requests made since the last frame.
    void ApplyRequests();
    // Shows the frame (swaps buffers); offscreen it only flushes.
    void Present();
    void ToggleFullscreen();

private:
    Display() = default;
    void OnEvent(const void* sdlEvent);
    void RefreshSize();
    void CheckFullscreenHappened();

    // How long a fullscreen request may take before the window is made to cover the display.
    static constexpr Uint64 kFullscreenGraceMs = 500;

    Options options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GLDevice> device_;
    int eventToken_ = 0;
    bool fullscreen_ = false;
    bool ownFullscreen_ = false;         // covering the display ourselves, not through SDL
    Uint64 fullscreenAskedAt_ = 0;       // SDL ticks (ms) of the pending request, 0 when none
    int sizeBeforeFullscreen_[2] = {0, 0};
    SDL_Rect windowedRect_{};
    int vsync_ = -1;
    int cursorVisible_ = -1;
    int cursorLock_ = -1;
};

}  // namespace engine

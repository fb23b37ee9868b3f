/*
 * Opens the SDL window with its OpenGL context and device, and keeps size, fullscreen, vsync and
 * cursor in line with what the game asks for. Open builds the parts in order of dependence.
 * ApplyRequests belongs in every frame: it measures the drawable again, checks whether a
 * fullscreen request took effect and then applies changed settings, while OnEvent reacts to
 * resizes and F11. Measurements go through RefreshSize, which hands the same numbers to Screen and
 * WindowSizes, so drawing and pointer mapping agree.
 */
#include "engine/render/Display.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemEvents.h"
#include "engine/platform/WindowSizes.h"
#include "engine/render/GlxDrawable.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {

std::unique_ptr<Display> Display::Open(const Options& options, std::string& error) {
    if (options.mode == DisplayMode::Offscreen) {
        // SDL picks its video driver while initialising, so the hint and the runtime folder must
        // come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Mesa wants a runtime folder; give it a private one when the session has none.
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            const std::string dir = "/tmp/skyramp-runtime-" + std::to_string(getuid());
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
            SDL_setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = Format("no display ({0})", SDL_GetError());
        return nullptr;
    }
    // With no display SDL may fall back to a driver that shows nothing: a window there would run
    // unseen, so say so instead.
    if (options.mode == DisplayMode::Window) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            error = Format("no display to open a window on: SDL found only its '{0}' video driver, is DISPLAY or "
                           "WAYLAND_DISPLAY set?",
                           driver);
            // No Display exists yet to do it, so the subsystems started above are released here.
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return nullptr;
        }
    }
    std::unique_ptr<Display> d(new Display());
    d->options_ = options;
    // SDL reads these when it creates the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.mode == DisplayMode::Window) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    else flags |= SDL_WINDOW_HIDDEN;
    d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!d->window_) {
        error = Format("cannot open a window ({0})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    d->context_ = SDL_GL_CreateContext(d->window_);
    if (!d->context_) {
        error = Format("cannot create an OpenGL 3.3 core context ({0})", SDL_GetError());
        SDL_DestroyWindow(d->window_);
        d->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::string why;
    d->device_ = GLDevice::Create(why);
    if (!d->device_) {
        error = "the GL context cannot build the shaders: " + why;
        return nullptr;  // the destructor releases the context and window
    }
    d->RefreshSize();
    // The callback holds a raw pointer, so the subscription must end before the Display does; the
    // destructor drops it first.
    d->eventToken_ = SystemEvents::Subscribe([raw = d.get()](const SDL_Event& e) { raw->OnEvent(&e); });
    d->ApplyRequests();
    RenderSystem::Get().SetDevice(d->device_.get());
    Debug::Log(Format("Display: {0} {1}x{2} on {3}", options.mode == DisplayMode::Window ? "window" : "offscreen",
                      Screen::width(), Screen::height(), d->device_->rendererName()));
    return d;
}

Display::~Display() {
    if (eventToken_) SystemEvents::Unsubscribe(eventToken_);
    if (window_) WindowSizes::Forget(SDL_GetWindowID(window_));
    // Detaches the device only if it is still ours, so one set since by another Display stays.
    if (RenderSystem* rs = RenderSystem::Find(); rs && device_ && rs->device() == device_.get()) rs->SetDevice(nullptr);
    // The device must go while its context still exists, and the context before its window.
    device_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Display::RefreshSize() {
    int w = options_.width, h = options_.height;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // SDL's numbers may be ahead of the window (a fullscreen request nobody carried out): where
    // the X server can say what the drawable really is, that is what we draw and map clicks to.
    if (options_.mode == DisplayMode::Window) GlxDrawableSize(window_, w, h);
    // Stays in use when SDL cannot tell which display the window is on.
    float dpi = 96.0f;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index >= 0) SDL_GetDisplayDPI(index, &dpi, nullptr, nullptr);
    Screen::SetSize(w, h, dpi);
    WindowSizes::Set(SDL_GetWindowID(window_), w, h);
}

// Gives a fullscreen request some time, then takes over if the window did not change. A
// fullscreenAskedAt_ of 0 means there is nothing to check.
void Display::CheckFullscreenHappened() {
    if (!fullscreen_ || ownFullscreen_ || fullscreenAskedAt_ == 0) return;
    if (SDL_GetTicks64() - fullscreenAskedAt_ < kFullscreenGraceMs) return;
    // Cleared before the tests below, so each request is judged once.
    fullscreenAskedAt_ = 0;
    if (Screen::width() != sizeBeforeFullscreen_[0] || Screen::height() != sizeBeforeFullscreen_[1]) return;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
    int points = 0, pixels = 0, unused = 0;
    SDL_GetWindowSize(window_, &points, &unused);
    SDL_GetWindowSizeInPixels(window_, &pixels, &unused);
    // Display bounds are in window units, Screen in pixels: a window 1000 units and 2000 pixels
    // wide has density 2, so a display 1920 wide is covered at 3840.
    const float density = points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
    if (Screen::width() == static_cast<int>(static_cast<float>(bounds.w) * density)) return;  // covers it already
    // The window kept its size: no window manager took the request (a bare X server). Make the
    // window cover its display ourselves, without borders.
    SDL_SetWindowFullscreen(window_, 0);
    // SDL does not apply border, position or size to a window it holds as fullscreen, hence the
    // call above comes first.
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    ownFullscreen_ = true;
    Debug::Log(Format("Display: no window manager made the window fullscreen; it covers the display itself ({0}x{1})",
                      bounds.w, bounds.h));
}

void Display::OnEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshSize();
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat &&
               options_.mode == DisplayMode::Window) {
        // Key repeats are left out above, or holding F11 would flip back and forth.
        ToggleFullscreen();
    }
}

void Display::ToggleFullscreen() {
    if (options_.mode != DisplayMode::Window) return;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        // Measures afresh, as CheckFullscreenHappened compares against this size to see whether
        // anything changed.
        RefreshSize();
        sizeBeforeFullscreen_[0] = Screen::width();
        sizeBeforeFullscreen_[1] = Screen::height();
        // Where the window goes back to, should it have to cover the display itself.
        SDL_GetWindowPosition(window_, &windowedRect_.x, &windowedRect_.y);
        SDL_GetWindowSize(window_, &windowedRect_.w, &windowedRect_.h);
        // At least 1, because 0 means no request is pending.
        fullscreenAskedAt_ = std::max<Uint64>(1, SDL_GetTicks64());
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (ownFullscreen_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedRect_.w, windowedRect_.h);
        SDL_SetWindowPosition(window_, windowedRect_.x, windowedRect_.y);
        ownFullscreen_ = false;
    } else {
        fullscreenAskedAt_ = 0;
        SDL_SetWindowFullscreen(window_, 0);
    }
    // F11 gets here without a request from Screen, so Screen has to be told the new state.
    Screen::ConfirmFullScreen(fullscreen_);
    RefreshSize();
}

void Display::ApplyRequests() {
    if (options_.mode == DisplayMode::Window) {
        // Every frame, not only on SDL's window events: those do not come for every change.
        RefreshSize();
        CheckFullscreenHappened();
    }
    const Screen::Request r = Screen::TakeRequest();
    // Resizing comes before the switch to fullscreen, so that a request for both returns to the
    // new size afterwards.
    if (r.resize && !fullscreen_) {
        SDL_SetWindowSize(window_, r.width, r.height);
        RefreshSize();
    }
    // Compares with the current state: F11 may have got there already, and a toggle would undo it.
    if (r.fullScreenChanged && r.fullScreen != fullscreen_) ToggleFullscreen();
    // The last value is remembered, so SDL is called only on a change; offscreen it is noted but
    // not applied, as nothing is swapped.
    if (vsync_ != QualitySettings::vSyncCount()) {
        vsync_ = QualitySettings::vSyncCount();
        if (options_.mode == DisplayMode::Window) SDL_GL_SetSwapInterval(vsync_);
    }
    if (options_.mode != DisplayMode::Window) return;
    if (cursorVisible_ != static_cast<int>(Cursor::visible())) {
        cursorVisible_ = Cursor::visible();
        SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
    }
    if (cursorLock_ != static_cast<int>(Cursor::lockState())) {
        cursorLock_ = static_cast<int>(Cursor::lockState());
        // Each of these two calls also switches its mode off, so going from Locked to Confined
        // swaps them and any other state ends both.
        SDL_SetRelativeMouseMode(Cursor::lockState() == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(window_, Cursor::lockState() == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
}

void Display::Present() {
    // Offscreen there is nothing to show, so flushing just sends the queued commands on without
    // waiting for them to finish.
    if (options_.mode == DisplayMode::Window) SDL_GL_SwapWindow(window_);
    else glFlush();
}

}  // namespace engine

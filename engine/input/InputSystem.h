#pragma once
// InputSystem: the engine module behind the static Input class. At the start of each frame:
//   1. the last frame's edges (pressed, released, ended touches) are cleared;
//   2. SDL's queue is pumped (SystemEvents); keys, mouse, fingers, controller hot-plug and
//      window focus arrive here, synthetic events from tests too (SystemEvents::Dispatch);
//   3. the events are applied in order; a key or button pressed and released within the frame
//      counts as pressed now and released next frame, so no tap is lost;
//   4. controllers and the accelerometer are read;
//   5. touches get their phases and the named axes move on by the unscaled frame time.
// Without devices (headless runs, tests) only events reach it; with devices it opens SDL's game
// controller and sensor subsystems.
//
// Positions are pixels with the origin at the bottom left. The pixel size of the screen comes
// from the window an event names (SDL's window size in pixels), or the last window seen; with no
// window at all (tests, headless) from SetScreenSize (1280 x 720 until told).
//
// Touch mode (--touch on a desktop): the left mouse button acts as finger 0, the platform counts
// as mobile (Application::isMobilePlatform) and the accelerometer is emulated from keys. One mouse
// is one finger, so the right button pins a second one where the pointer is, as a thumb resting
// on a pedal: it stays down there, whatever the mouse does, until the next right click lifts it.
#include <SDL_events.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/Gamepads.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputState.h"
#include "engine/input/TouchTracker.h"

namespace engine {

class InputSystem final : public EngineModule {
public:
    struct Options {
        bool devices = false;           // open SDL's game controllers and sensors
        bool touchMode = false;
        std::filesystem::path axesFile; // empty: input.json of the content (or the built-in one)
    };

    explicit InputSystem(Options options);
    InputSystem() : InputSystem(Options{}) {}
    ~InputSystem() override;

    // The engine's input module, adding one without devices when it has none.
    static InputSystem& Get();
    static InputSystem* Find();

    const InputState& state() const { return state_; }
    const InputAxes& axes() const { return axes_; }
    // False (error logged) when the input configuration could not be read.
    bool axesLoaded() const { return axesLoaded_; }

    void SetTouchMode(bool on);
    bool touchMode() const { return touchMode_; }
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    bool touchSupported() const;
    bool multiTouchEnabled() const { return touches_.multiTouch; }
    void setMultiTouchEnabled(bool on) { touches_.multiTouch = on; }
    bool simulateMouseWithTouches() const { return simulateMouse_; }
    void setSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }
    // Touch mode: where the right button pinned a finger (pixels, origin bottom left), if it did.
    std::optional<Vector2> pinnedFinger() const { return pinned_; }
    bool accelerometerAvailable() const { return accelerometer_.hasDevice() || touchMode_; }
    std::vector<std::string> JoystickNames() const { return gamepads_.Names(); }
    void ResetInputAxes();

    // Logs an error once per distinct message (unknown axis and key names are content faults
    // that would otherwise fill the log every frame).
    void ReportOnce(const std::string& message);

    void BeginFrame() override;

private:
    void OnEvent(const SDL_Event& e);
    void Apply(const SDL_Event& e);
    void Press(KeyCode k);
    void Release(KeyCode k);
    void ReleaseAll();
    void TogglePinnedFinger(float now);
    void PollControllers();
    // Window coordinates of an event to pixels, origin bottom left.
    Vector2 ToPixels(unsigned windowId, float x, float y) const;
    Vector2 Size(unsigned windowId, float* scaleX = nullptr, float* scaleY = nullptr) const;

    Options options_;
    bool devicesOpen_ = false;
    int subscription_ = 0;
    std::vector<SDL_Event> queue_;
    InputState state_;
    std::vector<KeyCode> releaseNextFrame_;
    std::array<bool, kGamepadButtons * (kMaxJoysticks + 1)> padButtons_{};  // last frame's, per key
    InputAxes axes_;
    bool axesLoaded_ = false;
    TouchTracker touches_;
    Gamepads gamepads_;
    Accelerometer accelerometer_;
    bool touchMode_ = false;
    bool simulateMouse_ = true;
    bool mouseFinger_ = false;  // touch mode: the left button is down as finger 0
    std::optional<Vector2> pinned_;  // touch mode: the right button's pinned finger
    int screenWidth_ = 1280, screenHeight_ = 720;
    unsigned lastWindowId_ = 0;  // for events that name no window (some touch screens)
    std::unordered_set<std::string> reported_;
};

}  // namespace engine

#pragma once
// Input: what the player does this frame, read anywhere in game code.
//
//   Input::GetKey(KeyCode::Space)          held       GetKeyDown / GetKeyUp: this frame's edges
//   Input::GetAxis("Horizontal")           smoothed   GetAxisRaw: -1, 0, 1 for keys
//   Input::GetButtonDown("Submit")         named buttons of content/input.json
//   Input::mousePosition()                 pixels, origin bottom left
//   Input::GetTouch(0).phase               touches from touch screens (and the mouse in touch mode)
//   Input::acceleration()                  the accelerometer, in g (see Accelerometer.h)
//
// State changes only at the start of a frame (InputSystem), so every component of a frame sees
// the same input. An axis, button or key name that does not exist reads as 0 / false and is
// reported once in the log.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// An axis or button name for a caller that reads it every frame: resolved against the input
// configuration once, then read without any string lookup until the configuration changes.
// follow() keeps it on a name that may change (a field set from scene data).
class InputName {
public:
    InputName() = default;
    explicit InputName(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const InputName& follow(const std::string& name) {
        if (name != name_) {
            name_ = name;
            resolvedFor_ = 0;
        }
        return *this;
    }

private:
    friend class Input;
    std::string name_;
    mutable const std::vector<int>* entries_ = nullptr;
    mutable uint64_t resolvedFor_ = 0;  // the configuration it was resolved against (0: none)
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By key name, as the input configuration writes them ("left shift", "f2", "[8]").
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);
    // The same through a name resolved once.
    static float GetAxis(const InputName& axis);
    static float GetAxisRaw(const InputName& axis);
    static bool GetButton(const InputName& button);
    static bool GetButtonDown(const InputName& button);
    static bool GetButtonUp(const InputName& button);

    static bool anyKey();      // any key, mouse or controller button held
    static bool anyKeyDown();  // ... pressed this frame

    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool enabled);
    // Touches also move the mouse and press its left button (on by default).
    static bool simulateMouseWithTouches();
    static void setSimulateMouseWithTouches(bool simulate);

    static Vector3 acceleration();
    // A real accelerometer, or the emulated one of touch mode.
    static bool supportsAccelerometer();

    // Every axis back to 0, and no key or button counts as held for the rest of this frame.
    static void ResetInputAxes();
    // Names of the connected game controllers by controller number (1 is first); empty for a
    // free number before the last connected one.
    static std::vector<std::string> GetJoystickNames();

    // The desktop touch mode: the mouse acts as finger 0 and the platform counts as mobile.
    static void SetTouchMode(bool on);
    static bool touchMode();
    // Pixel size of the screen for input that comes without a window (tests, headless).
    static void SetScreenSize(int width, int height);
};

}  // namespace engine

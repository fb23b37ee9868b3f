#pragma once
// The input of one frame, as the input system gathered it: keys, mouse, controllers, touches
// and the accelerometer. Named axes and buttons are computed from it.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Controller axes, as the input configuration names them. Sticks read up and right as +1;
// triggers run 0..1; the d-pad gives -1, 0 or 1.
enum class GamepadAxis { LeftStickX = 0, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger, DpadX, DpadY };
constexpr int kGamepadAxes = 8;
constexpr int kGamepadButtons = 15;  // see KeyCode.h for the layout

struct GamepadState {
    bool connected = false;
    std::string name;
    std::array<float, kGamepadAxes> axes{};
    std::array<bool, kGamepadButtons> buttons{};
};

struct InputState {
    std::bitset<kKeyCodeCount> held, down, up;
    Vector2 mousePosition;  // pixels, origin bottom left
    Vector2 mouseDelta;     // pixels moved this frame, y up
    Vector2 scrollDelta;    // wheel steps this frame, y up
    std::array<GamepadState, kMaxJoysticks> pads;  // controller K is pads[K - 1]
    std::vector<Touch> touches;
    Vector3 acceleration;   // in g: a device lying flat, screen up, reads (0, 0, -1)
    bool reset = false;     // ResetInputAxes was called this frame

    bool Held(KeyCode k) const { return Valid(k) && !reset && held[Index(k)]; }
    bool Down(KeyCode k) const { return Valid(k) && !reset && down[Index(k)]; }
    bool Up(KeyCode k) const { return Valid(k) && !reset && up[Index(k)]; }
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    static bool Valid(KeyCode k) { return k != KeyCode::None && Index(k) < kKeyCodeCount; }
};

}  // namespace engine

#pragma once
// TouchInput: one input layer for keys, named axes and buttons, and the on-screen controls. The
// game reads it instead of Input; on-screen controls write into it.
//
//   TouchInput::GetAxis("Horizontal")   the on-screen value while a control owns the axis this
//                                       frame, else Input::GetAxis("Horizontal")
//   TouchInput::GetButton("Boost")      held on screen or on the keyboard/pad (either counts);
//                                       GetButtonDown / GetButtonUp: this frame's edges of either
//   TouchInput::GetKeyDown(KeyCode::F)  the key, or an on-screen control pressing it
//
// A control owns an axis while it holds a claim on it (a joystick under a finger: ClaimAxis at
// the press, SetAxis as it moves, ReleaseAxis at the release; claims of several controls on
// one axis add up, clamped to -1..1), or in a frame in which SetAxis(name, value) was called
// without a claim (a script feeding it every frame). On-screen controls act in the UI's pointer
// phase at the start of the frame, so every component of the frame sees the same values.
// Names that only exist on screen are fine: they read as 0 / false when nothing holds them.
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector3.h"

namespace engine {

class TouchInput {
public:
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // Whether an on-screen control decides the axis this frame.
    static bool IsAxisOwned(std::string_view name);

    // The axis takes this value for the current frame.
    static void SetAxis(std::string_view name, float value);
    // A lasting claim on the axis; returns its token.
    static int ClaimAxis(std::string_view name);
    static void SetAxis(std::string_view name, int claim, float value);
    static void ReleaseAxis(std::string_view name, int claim);

    // An on-screen control presses or releases a button (presses by several fingers count up).
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static void SetKeyDown(KeyCode key);
    static void SetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The rest of the input, as Input has it.
    static Vector3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
};

}  // namespace engine

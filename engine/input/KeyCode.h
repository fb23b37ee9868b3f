#pragma once
// KeyCode: keys, mouse buttons and game-controller buttons, with the numbers and names game
// programmers know. Scene data names them ("Keypad8", "LeftShift", "JoystickButton3"); the input
// configuration may also use the input manager's key names ("[8]", "left shift",
// "joystick button 3").
//
// Controller buttons are numbered by where they sit on the pad, whatever the pad is (SDL maps it):
//   0 south face, 1 east face, 2 west face, 3 north face, 4 left shoulder, 5 right shoulder,
//   6 back, 7 start, 8 left stick, 9 right stick, 10 guide, 11-14 d-pad up, down, left, right.
// JoystickButtonN is that button on any controller; JoystickKButtonN on controller K (1..8).
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
    Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59, Equals = 61,
    LeftBracket = 91, Backslash = 92, RightBracket = 93, BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    Numlock = 300, CapsLock, ScrollLock, RightShift, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    RightCommand = 309, LeftCommand, LeftWindows, RightWindows, AltGr,
    Print = 316, Menu = 319,
    Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    JoystickButton0 = 330, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
    JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
    JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
    JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
    Joystick1Button0 = 350,  // Joystick1Button0 .. Joystick8Button19 follow, 20 per controller
    Joystick8Button19 = 509,
};

constexpr int kKeyCodeCount = 510;
constexpr int kJoystickButtons = 20;
constexpr int kMaxJoysticks = 8;

// Button `button` (0..19) of controller `joystick` (1..8), or of any controller for 0.
constexpr KeyCode JoystickButton(int joystick, int button) {
    return static_cast<KeyCode>(joystick == 0 ? static_cast<int>(KeyCode::JoystickButton0) + button
                                              : static_cast<int>(KeyCode::Joystick1Button0) + (joystick - 1) * kJoystickButtons + button);
}
constexpr KeyCode MouseButton(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

// Scene-data names: the enum's own names ("Keypad8", "Joystick2Button5").
const EnumTable& SkyEnumTable(KeyCode*);

// The enum name ("LeftShift"), or "None" for a number that names no key.
std::string KeyName(KeyCode key);
// An enum name or an input-manager key name ("left shift", "[8]", "=", "mouse 0",
// "joystick 2 button 5"). False when it names no key.
bool KeyFromName(std::string_view name, KeyCode& out);
// The key for an SDL key symbol; None when the game has no code for it.
KeyCode KeyFromSdl(int sdlKeycode);

}  // namespace engine

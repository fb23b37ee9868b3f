/*
 * Translates between key numbers, their names and SDL key symbols. One table, built on first use,
 * backs the scene-data enum table, KeyName and KeyFromName, so a key added there is known to all
 * three. KeyFromSdl is separate: it maps symbols by a switch and needs its own case for a new key.
 * The numbers in the table are written out by hand and must agree with the KeyCode enum.
 */
#include "engine/input/KeyCode.h"

#include <SDL_keycode.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Three views of the same keys: an ordered list for reflection, a lookup by either kind of name,
// and a lookup from number back to enum name.
struct Names {
    EnumTable table;                                 // enum names, for scene data
    std::unordered_map<std::string, int> byName;     // enum names and input-manager names
    std::unordered_map<int, std::string> enumName;
};

// A function-local static, so it is built once, at the first call, and is ready even if another
// static initialiser asks for it. The references handed out below stay valid because nothing
// changes the table afterwards.
const Names& AllNames() {
    static const Names names = [] {
        Names n;
        n.table.name = "KeyCode";
        // Enters one key in all three views. Map emplace keeps an existing entry, so if a name or
        // number were added twice, the first would win in the maps while the list would hold both.
        // The manager name is optional.
        auto add = [&](std::string name, int value, std::string managerName = {}) {
            n.table.values.emplace_back(name, value);
            n.enumName.emplace(value, name);
            n.byName.emplace(name, value);
            if (!managerName.empty()) n.byName.emplace(std::move(managerName), value);
        };
        add("None", 0);
        add("Backspace", 8, "backspace");
        add("Tab", 9, "tab");
        add("Clear", 12, "clear");
        add("Return", 13, "return");
        add("Pause", 19, "pause");
        add("Escape", 27, "escape");
        add("Space", 32, "space");
        add("Quote", 39, "'");
        add("Comma", 44, ",");
        add("Minus", 45, "-");
        add("Period", 46, ".");
        add("Slash", 47, "/");
        // The top-row digits take the bare name, so "5" means Alpha5 (48 + 5 = 53); the keypad
        // digit is written "[5]" and gives 256 + 5 = 261.
        for (int d = 0; d <= 9; ++d) add("Alpha" + std::to_string(d), 48 + d, std::to_string(d));
        add("Semicolon", 59, ";");
        add("Equals", 61, "=");
        add("LeftBracket", 91, "[");
        add("Backslash", 92, "\\");
        add("RightBracket", 93, "]");
        add("BackQuote", 96, "`");
        for (char c = 'A'; c <= 'Z'; ++c) {
            // Both cases name the same key: "C" and "c" each give 97 + 2 = 99, the code of the
            // lower-case letter.
            add(std::string(1, c), 97 + (c - 'A'), std::string(1, static_cast<char>(std::tolower(c))));
        }
        add("Delete", 127, "delete");
        for (int d = 0; d <= 9; ++d) add("Keypad" + std::to_string(d), 256 + d, "[" + std::to_string(d) + "]");
        add("KeypadPeriod", 266, "[.]");
        add("KeypadDivide", 267, "[/]");
        add("KeypadMultiply", 268, "[*]");
        add("KeypadMinus", 269, "[-]");
        add("KeypadPlus", 270, "[+]");
        // The plain name "enter" belongs to the keypad key; the main one is called "return".
        add("KeypadEnter", 271, "enter");
        add("KeypadEquals", 272, "equals");
        add("UpArrow", 273, "up");
        add("DownArrow", 274, "down");
        add("RightArrow", 275, "right");
        add("LeftArrow", 276, "left");
        add("Insert", 277, "insert");
        add("Home", 278, "home");
        add("End", 279, "end");
        add("PageUp", 280, "page up");
        add("PageDown", 281, "page down");
        // F1 is 281 + 1 = 282 and F15 is 296, continuing straight after PageDown at 281.
        for (int f = 1; f <= 15; ++f) add("F" + std::to_string(f), 281 + f, "f" + std::to_string(f));
        add("Numlock", 300, "numlock");
        add("CapsLock", 301, "caps lock");
        add("ScrollLock", 302, "scroll lock");
        add("RightShift", 303, "right shift");
        add("LeftShift", 304, "left shift");
        add("RightControl", 305, "right ctrl");
        add("LeftControl", 306, "left ctrl");
        add("RightAlt", 307, "right alt");
        add("LeftAlt", 308, "left alt");
        add("RightCommand", 309, "right cmd");
        add("LeftCommand", 310, "left cmd");
        add("LeftWindows", 311, "left super");
        add("RightWindows", 312, "right super");
        add("AltGr", 313, "alt gr");
        add("Print", 316, "print screen");
        add("Menu", 319, "menu");
        // Seven mouse codes, 323 to 329, end just below JoystickButton0 at 330. InputSystem's
        // MouseButtonIndex produces only the first five.
        for (int b = 0; b <= 6; ++b) add("Mouse" + std::to_string(b), 323 + b, "mouse " + std::to_string(b));
        // These codes, 330 to 349, mean the button on any controller.
        for (int b = 0; b < kJoystickButtons; ++b) {
            add("JoystickButton" + std::to_string(b), 330 + b, "joystick button " + std::to_string(b));
        }
        // Per-controller codes, 20 for each of 8 controllers. Joystick2Button5 is 350 + 1 * 20 + 5
        // = 375, and the last, Joystick8Button19, is 509, one below kKeyCodeCount. Changing either
        // count moves these numbers, so the enum and kKeyCodeCount must change with it.
        for (int j = 1; j <= kMaxJoysticks; ++j) {
            for (int b = 0; b < kJoystickButtons; ++b) {
                add("Joystick" + std::to_string(j) + "Button" + std::to_string(b),
                    static_cast<int>(JoystickButton(j, b)),
                    "joystick " + std::to_string(j) + " button " + std::to_string(b));
            }
        }
        return n;
    }();
    return names;
}

}  // namespace

// The pointer parameter only selects the overload by type; its value is not used, so a null
// KeyCode pointer will do.
const EnumTable& SkyEnumTable(KeyCode*) { return AllNames().table; }

// Looks the number up instead of indexing, because the codes have gaps: 20, for example, lies
// between Pause and Escape and gives "None".
std::string KeyName(KeyCode key) {
    const auto& names = AllNames().enumName;
    auto it = names.find(static_cast<int>(key));
    return it == names.end() ? "None" : it->second;
}

// The match is exact, including case and spaces: "left shift" and "LeftShift" are found, "Left
// Shift" is not. On failure out keeps its old value, so callers must test the result. The view is
// copied into a string because the map is keyed by std::string.
bool KeyFromName(std::string_view name, KeyCode& out) {
    const auto& byName = AllNames().byName;
    auto it = byName.find(std::string(name));
    if (it == byName.end()) return false;
    out = static_cast<KeyCode>(it->second);
    return true;
}

// Letters arrive as lower-case symbols whatever the shift state, so 'a' (97) casts straight to
// KeyCode::A. SDL builds the symbols of keys without a character, such as the arrows, from
// scancodes with a high bit set; those numbers are far outside the enum and need the switch.
KeyCode KeyFromSdl(int sym) {
    // Printable ASCII keys share their numbers with SDL's key symbols.
    if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) return static_cast<KeyCode>(sym);
    switch (sym) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_CLEAR: return KeyCode::Clear;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    // Spelled out one by one because SDL orders the keypad digits 1 to 9 and then 0, while KeyCode
    // starts at Keypad0, so a common offset would not fit.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_1: return KeyCode::Keypad1;
    case SDLK_KP_2: return KeyCode::Keypad2;
    case SDLK_KP_3: return KeyCode::Keypad3;
    case SDLK_KP_4: return KeyCode::Keypad4;
    case SDLK_KP_5: return KeyCode::Keypad5;
    case SDLK_KP_6: return KeyCode::Keypad6;
    case SDLK_KP_7: return KeyCode::Keypad7;
    case SDLK_KP_8: return KeyCode::Keypad8;
    case SDLK_KP_9: return KeyCode::Keypad9;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F3: return KeyCode::F3;
    case SDLK_F4: return KeyCode::F4;
    case SDLK_F5: return KeyCode::F5;
    case SDLK_F6: return KeyCode::F6;
    case SDLK_F7: return KeyCode::F7;
    case SDLK_F8: return KeyCode::F8;
    case SDLK_F9: return KeyCode::F9;
    case SDLK_F10: return KeyCode::F10;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_F13: return KeyCode::F13;
    case SDLK_F14: return KeyCode::F14;
    case SDLK_F15: return KeyCode::F15;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    // The GUI keys give the Windows codes on every platform; no symbol here leads to LeftCommand
    // or RightCommand.
    case SDLK_LGUI: return KeyCode::LeftWindows;
    case SDLK_RGUI: return KeyCode::RightWindows;
    case SDLK_MODE: return KeyCode::AltGr;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_MENU: return KeyCode::Menu;
    // Symbols without a case, such as F16 or '!', end up as None.
    default: return KeyCode::None;
    }
}

}  // namespace engine

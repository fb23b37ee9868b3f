/*
 * Keeps the connected game controllers in fixed slots and copies their state into the input state.
 * Handle opens and closes controllers as SDL events arrive, and Poll reads whatever the slots hold
 * at that moment. A slot's position is the controller's number, so a controller stays in its slot
 * until it is removed.
 */
#include "engine/input/Gamepads.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Our button numbers (KeyCode.h) in SDL's terms.
const SDL_GameControllerButton kButtons[kGamepadButtons] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,      SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// SDL's range is lopsided: -32768 / 32767 falls just below -1, hence the clamp. SDL counts down as
// positive on the vertical axes, and flip turns that into up.
float Stick(SDL_GameController* c, SDL_GameControllerAxis axis, bool flip) {
    const float v = std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f, -1.0f, 1.0f);
    return flip ? -v : v;
}

}  // namespace

void Gamepads::Handle(const SDL_Event& e) {
    // In the added event SDL's "which" is a device index, in the removed event an instance id, so
    // Open and Close take different kinds of number.
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        Open(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        Close(e.cdevice.which);
    } else if (e.type == SDL_JOYDEVICEADDED && !SDL_IsGameController(e.jdevice.which)) {
        const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
        Debug::LogWarning(Format("Joystick '{0}' has no game controller mapping; it is ignored", name ? name : "?"));
    }
}

void Gamepads::Open(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Debug::LogWarning(Format("Game controller {0} could not be opened: {1}", deviceIndex, SDL_GetError()));
        return;
    }
    // The device index can change as devices come and go; the instance id stays the same while the
    // device is connected and is what the removed event carries.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const Pad& p : slots_) {
        if (p.instanceId == id) {
            SDL_GameControllerClose(c);  // already ours: SDL counted a second open
            return;
        }
    }
    // The lowest empty slot is used, so a controller plugged in after number 1 has left becomes
    // number 1.
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Pad& p) { return !p.controller; });
    if (free == slots_.end()) {
        SDL_GameControllerClose(c);
        Debug::LogWarning("More than 8 game controllers: the new one is ignored");
        return;
    }
    const char* name = SDL_GameControllerName(c);
    free->controller = c;
    free->instanceId = id;
    free->name = name ? name : "Game controller";
    Debug::Log(Format("Game controller connected: {0} (controller {1})", free->name, (free - slots_.begin()) + 1));
}

void Gamepads::Close(int instanceId) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Pad& p = slots_[i];
        if (p.controller && p.instanceId == instanceId) {
            Debug::Log(Format("Game controller disconnected: {0} (controller {1})", p.name, i + 1));
            SDL_GameControllerClose(p.controller);
            // Empties the slot without moving the others, so the remaining controllers keep their
            // numbers.
            p = Pad{};
        }
    }
}

void Gamepads::CloseAll() {
    for (Pad& p : slots_) {
        // SDL may already have shut down its controller subsystem, and the handles with it; the
        // slots are emptied either way.
        if (p.controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(p.controller);
        p = Pad{};
    }
}

void Gamepads::Poll(InputState& state) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        GamepadState& out = state.pads[i];
        SDL_GameController* c = slots_[i].controller;
        if (!c) {
            // Wipes the last state, so a button held when the controller was unplugged does not
            // stay down.
            out = GamepadState{};
            continue;
        }
        out.connected = true;
        out.name = slots_[i].name;
        out.axes[static_cast<size_t>(GamepadAxis::LeftStickX)] = Stick(c, SDL_CONTROLLER_AXIS_LEFTX, false);
        out.axes[static_cast<size_t>(GamepadAxis::LeftStickY)] = Stick(c, SDL_CONTROLLER_AXIS_LEFTY, true);
        out.axes[static_cast<size_t>(GamepadAxis::RightStickX)] = Stick(c, SDL_CONTROLLER_AXIS_RIGHTX, false);
        out.axes[static_cast<size_t>(GamepadAxis::RightStickY)] = Stick(c, SDL_CONTROLLER_AXIS_RIGHTY, true);
        // Triggers rest at 0 and have no negative side, so anything below is cut off.
        out.axes[static_cast<size_t>(GamepadAxis::LeftTrigger)] = std::max(0.0f, Stick(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT, false));
        out.axes[static_cast<size_t>(GamepadAxis::RightTrigger)] = std::max(0.0f, Stick(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false));
        for (int b = 0; b < kGamepadButtons; ++b) out.buttons[static_cast<size_t>(b)] = SDL_GameControllerGetButton(c, kButtons[b]) != 0;
        auto held = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0 ? 1.0f : 0.0f; };
        // The pad's four buttons also serve as two axes: right alone gives 1, left alone -1, and
        // both together cancel to 0.
        out.axes[static_cast<size_t>(GamepadAxis::DpadX)] = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        out.axes[static_cast<size_t>(GamepadAxis::DpadY)] = held(SDL_CONTROLLER_BUTTON_DPAD_UP) - held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
}

std::vector<std::string> Gamepads::Names() const {
    std::vector<std::string> names;
    // Empty slots in between keep an empty string so that positions match controller numbers: with
    // only controller 2 connected the list is an empty string followed by its name.
    for (const Pad& p : slots_) names.push_back(p.controller ? p.name : std::string());
    // Like the joystick name list game code knows: trailing empty slots are left out.
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
}

}  // namespace engine

/*
 * Builds SDL events from short helper calls and hands them straight to SystemEvents::Dispatch, so
 * they skip SDL's own queue. SetUp prepares the base fixture, then installs an input module with
 * the options the test class supplies. Tests then send events, advance frames and read the results
 * through Input.
 */
#pragma once
// An engine with an input module fed by synthetic SDL events, as the platform would send them.
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemEvents.h"
#include "tests/support/EngineFixture.h"

namespace input_test {

class InputTest : public testing_support::EngineTest {
protected:
    // Options() is called here and not from a constructor, so an override in a derived fixture is
    // reached with its members already built.
    void SetUp() override {
        EngineTest::SetUp();
        input = engine->AddModule(std::make_unique<engine::InputSystem>(Options()));
        // Touch positions scale by this size: (0.25, 0.5) becomes (200, 300).
        engine::Input::SetScreenSize(800, 600);
    }
    virtual engine::InputSystem::Options Options() const { return {}; }

    static void Send(const SDL_Event& e) { engine::SystemEvents::Dispatch(e); }
    static void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Send(e);
    }
    static void MouseMove(int x, int y, int dx, int dy, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
        Send(e);
    }
    static void MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x, e.button.y = y;
        Send(e);
    }
    static void Wheel(float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = y;
        // The whole-number field drops the fraction: 0.5 becomes 0 here, while preciseY keeps it.
        e.wheel.y = static_cast<Sint32>(y);
        Send(e);
    }
    // Normalised touch-screen coordinates, origin top left, as SDL gives them.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // Every finger shares one touch device, so a lift must repeat the finger id of its press.
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x, e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        Send(e);
    }
    static void FocusLost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        Send(e);
    }

    // Borrowed: ownership went to the engine in AddModule.
    engine::InputSystem* input = nullptr;
};

}  // namespace input_test

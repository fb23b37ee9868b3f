// Game controllers: a virtual pad plugged in while the game runs drives the named axes and the
// joystick buttons, and unplugging it lets go of everything.
#include <gtest/gtest.h>

#include "tests/engine/input/InputTestSupport.h"

using namespace engine;
using input_test::InputTest;

namespace {

// Drives the input system with a virtual SDL joystick in place of real hardware. PlugIn attaches
// and opens the pad, Axis and Button set its raw state, and a Frames() call then lets the input
// system take that state in before a test reads it through Input. Unplug and TearDown release the
// pad, closing it before detaching its device.
class Gamepad : public InputTest {
protected:
    InputSystem::Options Options() const override {
        InputSystem::Options o;
        o.devices = true;
        return o;
    }
    void TearDown() override {
        // The two guards are separate because PlugIn can fail between its steps, leaving a device
        // without an open pad; after Unplug both are skipped.
        if (pad) SDL_JoystickClose(pad);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        InputTest::TearDown();
    }
    // Plugs in a virtual pad with SDL's standard controller layout.
    void PlugIn() {
        // No hats are declared (the final 0), so the direction pad reaches the game as ordinary
        // buttons.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        // ASSERT_ needs a function that returns void and, when it fails, leaves only PlugIn, not
        // the test that called it.
        ASSERT_GE(device, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(device);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    // Clears both fields so that TearDown does not close or detach a second time.
    void Unplug() {
        SDL_JoystickClose(pad);
        pad = nullptr;
        SDL_JoystickDetachVirtual(device);
        device = -1;
    }
    // SDL applies virtual values at its next joystick update, so a frame must run before they can
    // be read.
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(pad, axis, value); }
    void Button(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0); }

    // -1 stands for no device, since 0 is a valid index.
    int device = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(Gamepad, APluggedInPadDrivesAxesAndButtons) {
    // A frame without a pad comes first, so the one plugged in next has to be noticed while
    // running and not at start-up.
    Frames(1);
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    PlugIn();
    Frames(1);
    ASSERT_EQ(Input::GetJoystickNames().size(), 1u) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Game controller connected"));

    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // no ramp for sticks
    EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 1.0f);
    // SDL counts down as positive, so the raw -32768 has to be turned round to give +1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Acceleration"), 1.0f);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);  // half way: past the 0.19 dead zone, rescaled
    Frames(1);
    // 16384 / 32767 is about 0.5; taking off 0.19 and dividing by the remaining 0.81 gives about
    // 0.383.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), (16384.0f / 32767.0f - 0.19f) / 0.81f, 1e-4f);

    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Frames(1);
    // One press of A shows up under both key codes and through the named buttons Submit and Boost.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Joystick1Button0));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_FLOAT_EQ(Input::GetAxis("DpadX"), 1.0f);
    Frames(1);
    // GetKeyDown holds for a single frame, while GetKey stays true as long as the button is held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::JoystickButton0));
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Submit"));

    // Y is still held and the stick still half way over when the pad is pulled, so the zero axis
    // and the key-up below can come only from the unplugging.
    Button(SDL_CONTROLLER_BUTTON_Y, true);
    Frames(1);
    Unplug();
    Frames(1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Game controller disconnected"));
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton3));  // a pad that leaves lets go
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(Gamepad, APadPresentAtStartIsFoundToo) {
    // Plugged in before the test's first frame, unlike the hot-plugged pad above.
    PlugIn();
    Frames(1);
    EXPECT_EQ(Input::GetJoystickNames().size(), 1u);
}

}  // namespace

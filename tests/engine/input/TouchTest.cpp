// Touches across frames: phases, finger ids, taps, and the desktop touch mode with its emulated
// accelerometer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Application.h"
#include "tests/engine/input/InputTestSupport.h"

using namespace engine;
using input_test::InputTest;

namespace {

using Touches = InputTest;

TEST_F(Touches, PhasesFollowTheFingerFrameByFrame) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.fingerId, 0);  // small ids, whatever the platform's finger number
    EXPECT_TRUE(t.position == Vector2(200, 300));  // 800 x 600, origin bottom left
    EXPECT_TRUE(t.deltaPosition == Vector2());

    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Finger(SDL_FINGERMOTION, 7, 0.3f, 0.4f);
    Frames(1);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_NEAR(t.deltaPosition.x, 40.0f, 1e-3f);
    EXPECT_NEAR(t.deltaPosition.y, 60.0f, 1e-3f);  // moving up the screen is +y
    EXPECT_TRUE(t.rawPosition == Vector2(200, 300));

    Finger(SDL_FINGERUP, 7, 0.3f, 0.4f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range: an empty touch, reported once
    EXPECT_TRUE(log->Contains(LogLevel::Error, "GetTouch(0)"));
}

TEST_F(Touches, FingerIdsAreReusedOnlyWhenFree) {
    Finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f);
    Finger(SDL_FINGERDOWN, 200, 0.9f, 0.9f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Finger(SDL_FINGERUP, 100, 0.1f, 0.1f);
    Frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    Finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(Touches, AQuickTapIsNotLostAndRepeatedTapsCount) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(3);
    Finger(SDL_FINGERDOWN, 2, 0.51f, 0.5f);  // soon after, close by: a double tap
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    Finger(SDL_FINGERUP, 2, 0.51f, 0.5f);
    Frames(40);  // 0.8 s later it is a new first tap
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(Touches, SingleTouchModeAndLostTracking) {
    Input::setMultiTouchEnabled(false);
    Finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f);
    Finger(SDL_FINGERDOWN, 2, 0.8f, 0.8f);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    FocusLost();
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Finger(SDL_FINGERUP, 1, 0.2f, 0.2f);  // the lift of a cancelled touch means nothing
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Touches, TouchModeMakesTheMouseFingerZeroOnAMobilePlatform) {
    EXPECT_FALSE(Application::isMobilePlatform());
    MouseButton(SDL_BUTTON_LEFT, true, 100, 100);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);  // not in touch mode yet
    MouseButton(SDL_BUTTON_LEFT, false, 100, 100);
    Frames(1);

    Input::SetTouchMode(true);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_TRUE(Input::touchSupported());
    MouseButton(SDL_BUTTON_LEFT, true, 100, 100);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetTouch(0).position == Vector2(100, 500));
    EXPECT_TRUE(Input::GetMouseButton(0));  // still a mouse button as well
    MouseMove(130, 90, 30, -10);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetTouch(0).deltaPosition == Vector2(30, 10));
    MouseMove(160, 90, 30, 0);  // the finger follows the mouse until the button lifts
    MouseButton(SDL_BUTTON_LEFT, false, 160, 90);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    MouseButton(SDL_BUTTON_MIDDLE, true, 10, 10);
    Frames(2);
    EXPECT_EQ(Input::touchCount(), 0);  // only the left button follows the mouse as a finger
    Input::SetTouchMode(false);
    EXPECT_FALSE(Application::isMobilePlatform());
}

TEST_F(Touches, TouchModeRightClickPinsASecondFingerUntilTheNextRightClick) {
    MouseButton(SDL_BUTTON_RIGHT, true, 700, 500);
    MouseButton(SDL_BUTTON_RIGHT, false, 700, 500);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0) << "a desktop without touch mode pins nothing";
    EXPECT_FALSE(input->pinnedFinger());

    Input::SetTouchMode(true);
    MouseButton(SDL_BUTTON_RIGHT, true, 700, 500);
    MouseButton(SDL_BUTTON_RIGHT, false, 700, 500);  // the button's release leaves the finger down
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetTouch(0).position == Vector2(700, 100));
    ASSERT_TRUE(input->pinnedFinger());
    EXPECT_TRUE(*input->pinnedFinger() == Vector2(700, 100));

    // The mouse moves away and presses as a finger of its own; the pinned one stays put.
    MouseMove(100, 300, -600, -200);
    MouseButton(SDL_BUTTON_LEFT, true, 100, 300);
    Frames(1);
    MouseMove(140, 300, 40, 0);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetTouch(0).position == Vector2(700, 100));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetTouch(1).position == Vector2(140, 300));
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);

    // A second right click, wherever the pointer is, lifts the pinned finger only.
    MouseButton(SDL_BUTTON_RIGHT, true, 140, 300);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetTouch(0).position == Vector2(700, 100));
    EXPECT_FALSE(input->pinnedFinger());
    MouseButton(SDL_BUTTON_RIGHT, false, 140, 300);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).position == Vector2(140, 300));

    // Pinned again, it goes with the window's focus, and with touch mode.
    MouseButton(SDL_BUTTON_RIGHT, true, 600, 200);
    Frames(1);
    FocusLost();
    Frames(1);
    for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_FALSE(input->pinnedFinger());
    MouseButton(SDL_BUTTON_RIGHT, true, 600, 200);
    Frames(1);
    ASSERT_TRUE(input->pinnedFinger());
    Input::SetTouchMode(false);
    EXPECT_FALSE(input->pinnedFinger());
    Frames(2);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Touches, TouchModeTiltsAnEmulatedAccelerometerFromTheKeypad) {
    EXPECT_TRUE(Input::acceleration() == Vector3());  // a desktop has none
    EXPECT_FALSE(Input::supportsAccelerometer());
    Input::SetTouchMode(true);
    Frames(1);
    EXPECT_TRUE(Input::supportsAccelerometer());
    EXPECT_NEAR(Input::acceleration().z, -1.0f, 1e-5f);  // lying flat
    Key(SDLK_KP_6, true);
    Frames(10);  // 0.2 s at 120 degrees per second: 24 degrees to the right
    EXPECT_NEAR(Input::acceleration().x, std::sin(24.0f * 3.14159265f / 180.0f), 1e-4f);
    Frames(40);  // held at the 60 degree limit
    EXPECT_NEAR(Input::acceleration().x, std::sin(60.0f * 3.14159265f / 180.0f), 1e-4f);
    Key(SDLK_KP_6, false);
    Key(SDLK_KP_4, true);
    Frames(50);
    EXPECT_NEAR(Input::acceleration().x, -std::sin(60.0f * 3.14159265f / 180.0f), 1e-4f);
    Key(SDLK_KP_4, false);
    Frames(30);
    EXPECT_NEAR(Input::acceleration().x, 0.0f, 1e-5f);
    Input::SetTouchMode(false);
}

}  // namespace

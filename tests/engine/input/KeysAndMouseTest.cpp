// Keys and the mouse from synthetic events: held, pressed and released per frame, no lost taps,
// names as content writes them, and the pixel convention (origin bottom left).
#include <gtest/gtest.h>

#include "tests/engine/input/InputTestSupport.h"

using namespace engine;
using input_test::InputTest;

namespace {

using KeysAndMouse = InputTest;

TEST_F(KeysAndMouse, PressedHeldReleasedAcrossFrames) {
    Key(SDLK_KP_8, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Keypad8));
    EXPECT_TRUE(Input::GetKey(KeyCode::Keypad8));
    EXPECT_TRUE(Input::anyKeyDown());
    Key(SDLK_KP_8, true, /*repeat=*/true);  // the keyboard's auto-repeat is not a new press
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Keypad8));
    EXPECT_TRUE(Input::GetKey(KeyCode::Keypad8));
    EXPECT_TRUE(Input::anyKey());
    Key(SDLK_KP_8, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Keypad8));
    EXPECT_FALSE(Input::GetKey(KeyCode::Keypad8));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Keypad8));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(KeysAndMouse, ATapWithinOneFrameIsPressedNowAndReleasedNext) {
    Key(SDLK_F2, true);
    Key(SDLK_F2, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F2));
    EXPECT_TRUE(Input::GetKey(KeyCode::F2));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::F2));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F2));
    EXPECT_FALSE(Input::GetKey(KeyCode::F2));
    // Down, up and down again in one frame: still held afterwards.
    Key(SDLK_c, true);
    Key(SDLK_c, false);
    Key(SDLK_c, true);
    Frames(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));
}

TEST_F(KeysAndMouse, TheKeysTheGameNames) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
        const char* name;  // as the input configuration writes it
    } cases[] = {
        {SDLK_KP_8, KeyCode::Keypad8, "[8]"},        {SDLK_KP_2, KeyCode::Keypad2, "[2]"},
        {SDLK_LSHIFT, KeyCode::LeftShift, "left shift"}, {SDLK_RSHIFT, KeyCode::RightShift, "right shift"},
        {SDLK_LALT, KeyCode::LeftAlt, "left alt"},   {SDLK_SPACE, KeyCode::Space, "space"},
        {SDLK_l, KeyCode::L, "l"},                   {SDLK_q, KeyCode::Q, "q"},
        {SDLK_e, KeyCode::E, "e"},                   {SDLK_x, KeyCode::X, "x"},
        {SDLK_t, KeyCode::T, "t"},                   {SDLK_r, KeyCode::R, "r"},
        {SDLK_F2, KeyCode::F2, "f2"},                {SDLK_F3, KeyCode::F3, "f3"},
        {SDLK_c, KeyCode::C, "c"},                   {SDLK_f, KeyCode::F, "f"},
        {SDLK_n, KeyCode::N, "n"},                   {SDLK_EQUALS, KeyCode::Equals, "="},
        {SDLK_MINUS, KeyCode::Minus, "-"},           {SDLK_ESCAPE, KeyCode::Escape, "escape"},
        {SDLK_UP, KeyCode::UpArrow, "up"},           {SDLK_DOWN, KeyCode::DownArrow, "down"},
        {SDLK_LEFT, KeyCode::LeftArrow, "left"},     {SDLK_RIGHT, KeyCode::RightArrow, "right"},
        {SDLK_w, KeyCode::W, "w"},                   {SDLK_a, KeyCode::A, "a"},
        {SDLK_s, KeyCode::S, "s"},                   {SDLK_d, KeyCode::D, "d"},
        {SDLK_F11, KeyCode::F11, "f11"},             {SDLK_RETURN, KeyCode::Return, "return"},
        {SDLK_7, KeyCode::Alpha7, "7"},
    };
    for (const Case& c : cases) {
        Key(c.sdl, true);
        Frames(1);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.name;
        EXPECT_TRUE(Input::GetKey(c.name)) << c.name;
        KeyCode fromName = KeyCode::None;
        EXPECT_TRUE(KeyFromName(KeyName(c.key), fromName) && fromName == c.key) << KeyName(c.key);
        Key(c.sdl, false);
        Frames(1);
        EXPECT_TRUE(Input::GetKeyUp(c.name)) << c.name;
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

TEST_F(KeysAndMouse, UnknownNamesReadAsNothingAndAreReportedOnce) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Input::GetKeyDown("RestoreCar"));  // a button name used as a key name
        EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
        EXPECT_FALSE(Input::GetButton("Nope"));
        Frames(1);
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 3) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Input Key named: RestoreCar is unknown"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Input Axis Nope is not setup."));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Input Button Nope is not setup."));
}

// A name resolved once reads as its text does, follows a field that changes, and is reported once.
TEST_F(KeysAndMouse, ResolvedNamesReadAsTheirTextAndFollowTheirField) {
    InputName name;
    std::string field = "Horizontal";
    Key(SDLK_RIGHT, true);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown(name.follow(field)));
    EXPECT_TRUE(Input::GetButton(name.follow(field)));
    Frames(9);
    EXPECT_FALSE(Input::GetButtonDown(name.follow(field)));
    EXPECT_GT(Input::GetAxis(name.follow(field)), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis(name.follow(field)), Input::GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(name.follow(field)), 1.0f);
    field = "Nope";
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Input::GetAxis(name.follow(field)), 0.0f);
        Frames(1);
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 1) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Input Axis Nope is not setup."));
    field = "Horizontal";
    EXPECT_GT(Input::GetAxis(name.follow(field)), 0.5f);
    Key(SDLK_RIGHT, false);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp(name.follow(field)));
}

TEST_F(KeysAndMouse, LosingFocusLetsGoOfEverything) {
    Key(SDLK_UP, true);
    MouseButton(SDL_BUTTON_LEFT, true, 10, 10);
    Frames(1);
    FocusLost();
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
}

TEST_F(KeysAndMouse, ResetInputAxesZeroesForTheRestOfTheFrame) {
    Key(SDLK_RIGHT, true);
    Frames(10);
    ASSERT_GT(Input::GetAxis("Horizontal"), 0.5f);
    Input::ResetInputAxes();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_FALSE(Input::anyKey());
    Frames(1);  // the key is still down: it counts again, and the axis starts over
    EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.06f, 1e-5f);
}

TEST_F(KeysAndMouse, MousePositionButtonsWheelAndAxes) {
    MouseMove(100, 150, 12, -5);
    MouseMove(110, 140, 10, -10);
    Frames(1);
    EXPECT_TRUE(Input::mousePosition() == Vector3(110, 600 - 140, 0));  // origin bottom left
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 22 * 0.1f, 1e-5f);          // pixels x sensitivity
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 15 * 0.1f, 1e-5f);          // up is positive
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    MouseButton(SDL_BUTTON_LEFT, true, 20, 30);
    MouseButton(SDL_BUTTON_RIGHT, true, 20, 30);
    Wheel(2.0f);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));  // "mouse 0" is its alt positive button
    EXPECT_TRUE(Input::mouseScrollDelta() == Vector2(0, 2));
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
    MouseButton(SDL_BUTTON_LEFT, false, 20, 30);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));

    // Mouse events SDL makes from touches count only while touches simulate the mouse.
    Input::setSimulateMouseWithTouches(false);
    MouseMove(400, 300, 5, 5, SDL_TOUCH_MOUSEID);
    MouseButton(SDL_BUTTON_LEFT, true, 400, 300, SDL_TOUCH_MOUSEID);
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::mousePosition() == Vector3(20, 570, 0));
}

}  // namespace

namespace {

// Through SDL's own queue and a real (offscreen) window: the pump delivers, and positions use
// that window's size rather than the configured one.
TEST_F(KeysAndMouse, EventsFromSdlsQueueAndAWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Frames(1);  // drain whatever the window announced
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&key);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(window);
    move.motion.x = 40, move.motion.y = 80;
    SDL_PushEvent(&move);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::mousePosition() == Vector3(40, 480 - 80, 0));
    // A finger on a screen that names no window lands in the last window seen.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).position == Vector2(320, 360));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

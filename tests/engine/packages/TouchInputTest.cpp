// The touch-aware input layer: physical input when nothing on screen owns a name, the on-screen
// controls when they do, buttons and keys from either, and names that exist only on screen.
#include <gtest/gtest.h>

#include "engine/packages/TouchInput.h"
#include "engine/packages/TouchInputButton.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

// Keyboard input arrives here as SDL events, while on-screen input arrives through TouchInput's
// static calls, so each test can set one source against the other for the same name.
class TouchInputTest : public ui_test::UITest {
protected:
    // Fills in only the event type and key symbol; the rest stays zeroed. Callers run at least one
    // frame before reading the result.
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        Send(e);
    }
};

TEST_F(TouchInputTest, AnAxisIsTheKeysUntilAControlClaimsIt) {
    Key(SDLK_RIGHT, true);
    Frames(20);
    // An assertion, because the claim below proves nothing unless the key is already holding the
    // axis at full deflection.
    ASSERT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 1.0f) << "nothing on screen owns it";
    EXPECT_FALSE(TouchInput::IsAxisOwned("Horizontal"));

    const int stick = TouchInput::ClaimAxis("Horizontal");
    TouchInput::SetAxis("Horizontal", stick, -0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), -0.25f) << "the stick wins over the held key";
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Horizontal"), -0.25f);
    // A second control on the same axis adds to it, within -1..1.
    const int button = TouchInput::ClaimAxis("Horizontal");
    // The two claims sum to -0.25 + -1 = -1.25, which is clamped to -1.
    TouchInput::SetAxis("Horizontal", button, -1.0f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), -1.0f);
    // Each release passes the id its own claim returned. The key is read again only once both
    // claims are gone.
    TouchInput::ReleaseAxis("Horizontal", button);
    TouchInput::ReleaseAxis("Horizontal", stick);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 1.0f) << "released: the key again";
}

TEST_F(TouchInputTest, AnUnclaimedValueHoldsForTheFrameItIsWrittenIn) {
    Frames(1);
    // Written without a claim id, so the value never makes the axis owned and lapses with the
    // frame.
    TouchInput::SetAxis("Vertical", 0.6f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), 0.6f);
    Frames(1);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), 0.0f) << "next frame the keys (none held) decide";
    EXPECT_FALSE(TouchInput::IsAxisOwned("Vertical"));
}

TEST_F(TouchInputTest, ButtonsAndKeysComeFromEitherSide) {
    Frames(1);
    TouchInput::SetButtonDown("Boost");
    EXPECT_TRUE(TouchInput::GetButtonDown("Boost"));
    EXPECT_TRUE(TouchInput::GetButton("Boost"));
    // Presses are counted: this makes two, so it takes two releases to let the button go.
    TouchInput::SetButtonDown("Boost");  // a second finger on the same button
    Frames(1);
    EXPECT_FALSE(TouchInput::GetButtonDown("Boost")) << "an edge lasts one frame";
    TouchInput::SetButtonUp("Boost");
    EXPECT_TRUE(TouchInput::GetButton("Boost")) << "one finger still holds it";
    EXPECT_FALSE(TouchInput::GetButtonUp("Boost"));
    TouchInput::SetButtonUp("Boost");
    // The release edge shows at once, in the same frame as the last SetButtonUp.
    EXPECT_TRUE(TouchInput::GetButtonUp("Boost"));
    EXPECT_FALSE(TouchInput::GetButton("Boost"));
    Key(SDLK_LALT, true);  // Boost's key
    Frames(1);
    EXPECT_TRUE(TouchInput::GetButtonDown("Boost"));
    EXPECT_TRUE(TouchInput::GetButton("Boost"));
    Key(SDLK_LALT, false);
    Frames(1);

    TouchInput::SetKeyDown(KeyCode::F);
    EXPECT_TRUE(TouchInput::GetKeyDown(KeyCode::F));
    // Down and up fall in the same frame, so nothing may remain held after the next one.
    TouchInput::SetKeyUp(KeyCode::F);
    Frames(1);
    EXPECT_FALSE(TouchInput::GetKey(KeyCode::F));
    Key(SDLK_f, true);
    Frames(1);
    EXPECT_TRUE(TouchInput::GetKeyDown(KeyCode::F)) << "the keyboard's F as well";
}

TEST_F(TouchInputTest, NamesThatExistOnlyOnScreenReadQuietly) {
    // A release without a press must not leave the button held or raise an edge.
    TouchInput::SetButtonUp("Nitro");  // known to the layer, pressed by nobody
    const int claim = TouchInput::ClaimAxis("Look");
    // Claiming and releasing is enough to make the name known, so the later read gives 0 without
    // logging an error.
    TouchInput::ReleaseAxis("Look", claim);
    Frames(1);
    EXPECT_FALSE(TouchInput::GetButton("Nitro"));
    EXPECT_FALSE(TouchInput::GetButtonDown("Nitro"));
    EXPECT_EQ(TouchInput::GetAxis("Look"), 0.0f);
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
    // A name neither side knows is a mistake, reported as Input reports it.
    EXPECT_EQ(TouchInput::GetAxis("Horizantal"), 0.0f);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Horizantal"));
}

TEST_F(TouchInputTest, AnOnScreenButtonPressesItsButtonAndAxisWhileHeld) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Element(*canvas, "Left", {0, 0}, {200, 200});
    auto* b = go->AddComponent<TouchInputButton>();
    b->setButtonName("HandBrake");
    b->setAxisName("Steer");
    b->setAxisValue(-1.0f);
    FingerDown(1, Screen({0, 0}));
    // Still on the button: it spans 100 units either side of its centre, and this finger is 50 off
    // on both axes.
    FingerDown(2, Screen({50, 50}));
    Frames(1);
    EXPECT_TRUE(TouchInput::GetButtonDown("HandBrake"));
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Steer"), -1.0f);
    FingerUp(1, Screen({0, 0}));
    Frames(1);
    EXPECT_TRUE(TouchInput::GetButton("HandBrake")) << "the second finger still holds it";
    FingerUp(2, Screen({50, 50}));
    Frames(1);
    EXPECT_TRUE(TouchInput::GetButtonUp("HandBrake"));
    // The axis claim goes with the last finger, not the first.
    EXPECT_FALSE(TouchInput::IsAxisOwned("Steer"));
}

}  // namespace

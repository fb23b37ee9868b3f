// The UIDemo scene of the game's content: it loads cleanly, shows its button states, and its
// controls answer a finger.
#include <gtest/gtest.h>

#include "engine/packages/Joystick.h"
#include "engine/packages/TouchInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Text3D.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace {

// Loads the real UIDemo scene at 1280x720 and works it through synthetic fingers, as a player
// would. Tests address objects by their path in the scene, so renaming or moving one there breaks
// them. Most checks read the Status label, which the controls write to when used; it keeps its
// last text, so the order of the steps in a test matters.
class UIDemo : public ui_test::UITest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("../../content"); }
    void SetUp() override {
        UITest::SetUp();
        // Replaces the 1920x1080 of the base SetUp, and comes before loading so the scene starts
        // out at this size.
        Resize(1280, 720);
        // A fatal failure in SetUp keeps the test body from running, so no test goes looking for
        // objects of a scene that did not load.
        ASSERT_TRUE(engine->LoadSceneNow("UIDemo")) << log->Dump();
        Frames(3);
    }
    static GameObject& At(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    // In screen pixels from the bottom left, the form the finger helpers take. It is worked out
    // anew at each call, so it follows content that has scrolled.
    static Vector2 Centre(const std::string& path) { return At(path).GetComponent<RectTransform>()->ScreenRect().center(); }
    std::string Status() { return At("Canvas/Buttons/Status").GetComponent<Text>()->text(); }
    // Down and up fall in separate frames, so the UI sees the press before the release.
    void Tap(Vector2 p) {
        FingerDown(1, p);
        Frames(1);
        FingerUp(1, p);
        Frames(1);
    }
};

TEST_F(UIDemo, LoadsWithItsShowcaseStates) {
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning), 0) << log->Dump();
    EXPECT_EQ(At("Canvas/Buttons/Normal").GetComponent<Button>()->currentSelectionState(), SelectionState::Normal);
    // No pointer has been sent at this point, so the highlighted and pressed looks come from the
    // scene itself.
    EXPECT_EQ(At("Canvas/Buttons/Hover").GetComponent<Button>()->currentSelectionState(), SelectionState::Highlighted);
    EXPECT_EQ(At("Canvas/Buttons/Pressed").GetComponent<Button>()->currentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(At("Canvas/Buttons/Disabled").GetComponent<Button>()->currentSelectionState(), SelectionState::Disabled);
    // Everything stays left of the right third, which the scene leaves to the 3D content.
    for (const char* card : {"Canvas/Buttons", "Canvas/Texts", "Canvas/Group Card", "Canvas/Levels", "Canvas/Gear"}) {
        // Two thirds of 1280 is 853.3; one pixel more is allowed for rounding.
        EXPECT_LE(At(card).GetComponent<RectTransform>()->ScreenRect().xMax(), 1280.0f * 2 / 3 + 1) << card;
    }
    const float a0 = At("World Text").GetComponent<Text3D>()->alpha();
    // Half a second. Comparing two samples shows that the alpha changes, not which way.
    Frames(25);
    EXPECT_NE(At("World Text").GetComponent<Text3D>()->alpha(), a0) << "the world text fades";
}

TEST_F(UIDemo, ItsControlsAnswerAFinger) {
    Tap(Centre("Canvas/Buttons/Normal"));
    EXPECT_EQ(Status(), "NORMAL clicked");
    Tap(Centre("Canvas/Levels/Scroll View/Viewport/Content/Level 3"));
    EXPECT_EQ(Status(), "Level 3 picked");
    Tap(Centre("Canvas/Levels/Scroll View/Viewport/Content/Level 2"));
    EXPECT_EQ(Status(), "Level 2 picked");
    // The label still holds the text of the tap before, which shows that this one wrote nothing.
    Tap(Centre("Canvas/Buttons/Disabled"));
    EXPECT_EQ(Status(), "Level 2 picked") << "a disabled button says nothing";
    Tap(Centre("Canvas/Buttons/Vibration"));
    EXPECT_EQ(Status(), "Vibration off");

    // Sliding the music slider to its start.
    const Rect music = At("Canvas/Settings/Music").GetComponent<RectTransform>()->ScreenRect();
    FingerDown(1, music.center());
    Frames(1);
    // 50 pixels beyond the slider's left end, so the value has to stop at 0 instead of following
    // the finger further.
    FingerMove(1, Vector2(music.xMin() - 50, music.center().y));
    Frames(1);
    FingerUp(1, Vector2(music.xMin() - 50, music.center().y));
    Frames(1);
    EXPECT_EQ(Status(), "Music 0%");
    EXPECT_EQ(At("Canvas/Settings/Music Value").GetComponent<Text>()->text(), "0%");

    // Swiping the level carousel to the left scrolls it.
    auto* scroll = At("Canvas/Levels/Scroll View").GetComponent<ScrollRect>();
    const Vector2 start = Centre("Canvas/Levels/Scroll View");
    FingerDown(2, start);
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        // Each position counts from the start, 40 to 200 pixels to the left, and the lift below
        // repeats the last one.
        FingerMove(2, start - Vector2(40.0f * i, 0));
        Frames(1);
    }
    FingerUp(2, start - Vector2(200, 0));
    // Time for the glide after the release to carry the carousel on.
    Frames(30);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.2f);
    EXPECT_EQ(Status(), "Music 0%") << "the swipe picked no level";

    // The joystick drives the input layer's axes while held.
    const Vector2 stick = Centre("Canvas/Joystick Card/Joystick");
    // Pressing off centre is enough to deflect the stick; no move is sent.
    FingerDown(3, stick + Vector2(60, 0));
    Frames(2);
    EXPECT_GT(TouchInput::GetAxis("Horizontal"), 0.5f);
    EXPECT_GT(At("Canvas/Joystick Card/Joystick").GetComponent<Joystick>()->Horizontal(), 0.5f);
    FingerUp(3, stick + Vector2(60, 0));
    Frames(2);
    // Exactly zero: letting go must leave no remainder on the axis.
    EXPECT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
}

}  // namespace

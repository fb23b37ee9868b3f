// UI from scene data: bound events drive controls, templates keep their own bindings, copies
// follow them, and the strict loader rejects a sprite that does not exist.
#include <gtest/gtest.h>

#include "engine/data/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;

namespace ui_test {

// The far end of the bound events.
class UITestListener : public Component {
public:
    // Holds the calls in order of arrival, each as a method label and its argument, so one
    // comparison checks which method ran, with what and how often.
    std::vector<std::string> calls;
    void Clicked(std::string what) { calls.push_back("clicked " + what); }
    void Level(int n) { calls.push_back("level " + std::to_string(n)); }
    // Writes the value as a rounded percentage, so 0.75 becomes "volume 75" and float noise cannot
    // break a string comparison.
    void Volume(float v) { calls.push_back("volume " + std::to_string(static_cast<int>(std::lround(v * 100)))); }
    void Flag(bool on) { calls.push_back(on ? "flag on" : "flag off"); }
};

// Registers each method under a string name, so that an event bound in scene data can reach it by
// that name.
SKY_COMPONENT(UITestListener, Component) {
    t.Op("Clicked", &UITestListener::Clicked);
    t.Op("Level", &UITestListener::Level);
    t.Op("Volume", &UITestListener::Volume);
    t.Op("Flag", &UITestListener::Flag);
}

}  // namespace ui_test

namespace {

using ui_test::UITestListener;

// Loads the Menu scene from the test data and works on objects found by path, so names and
// positions in the tests must agree with that scene. Taps take screen pixels, and results are read
// from the listener's calls or from label texts.
class SceneData : public ui_test::UITest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("ui"); }
    void SetUp() override {
        UITest::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("Menu")) << log->Dump();
        // The scene must contain a Listener object with this component, because the result is used
        // without a null check.
        listener = GameObject::Find("Listener")->GetComponent<UITestListener>();
        // Runs a frame before any test taps the controls.
        Frames(1);
    }
    void Tap(Vector2 p) {
        FingerDown(1, p);
        Frames(1);
        FingerUp(1, p);
        Frames(1);
    }
    static std::string LabelOf(const std::string& button) {
        return GameObject::Find("Canvas/" + button + "/Label")->GetComponent<Text>()->text();
    }
    UITestListener* listener = nullptr;
};

TEST_F(SceneData, BoundEventsDriveTheControls) {
    Tap(Screen({0, 300}));
    // One click makes two calls, in this order, with a string argument and an integer one.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"clicked Play", "level 4"})) << "the instance's own binding";
    EXPECT_EQ(LabelOf("Play"), "PLAY");
    Tap(Screen({400, 300}));
    EXPECT_EQ(LabelOf("Shop"), "clicked") << "the template's binding, to the instance's own label";
    EXPECT_EQ(LabelOf("Play"), "PLAY");

    // Cleared so that the slider's single call can be compared as the whole list.
    listener->calls.clear();
    // The slider is centred, so its left end is at x = -200, and 100 is 300 of 400 units along:
    // 0.75.
    FingerDown(1, Screen({100, 0}));  // three quarters along the 400 unit slider
    Frames(1);
    FingerUp(1, Screen({100, 0}));
    Frames(1);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"volume 75"}) << "the slider passes its value";
    Tap(Screen({0, -200}));
    EXPECT_EQ(listener->calls.back(), "flag off");
    EXPECT_NEAR(GameObject::Find("Canvas/Music")->GetComponent<Slider>()->value(), 0.75f, 1e-4f);

    // An event trigger reports the press and the release of a finger held on it.
    listener->calls.clear();
    FingerDown(2, Screen({-600, -300}));
    // Holding the finger for three frames must give one call for the press, not one for each
    // frame.
    Frames(3);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"clicked down"});
    FingerUp(2, Screen({-600, -300}));
    Frames(1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"clicked down", "clicked up"}));
}

TEST_F(SceneData, ACopiedButtonBindsToItsOwnParts) {
    GameObject* shop = GameObject::Find("Canvas/Shop");
    GameObject* copy = Instantiate(shop, &shop->transform().parent()->transform(), false);
    // The label lookup goes by path, so the copy needs a name of its own to be told apart from
    // Shop.
    copy->setName("Copy");
    copy->GetComponent<RectTransform>()->setAnchoredPosition({-400, -400});
    // Lets the layout place the copy at its new position before it is tapped.
    Frames(1);
    Tap(Screen({-400, -400}));
    EXPECT_EQ(LabelOf("Copy"), "clicked");
    // Shop itself was not tapped here. Its unchanged text shows that the copy's binding points to
    // the copy's label and not back to the original's.
    EXPECT_EQ(LabelOf("Shop"), "PLAY");
}

TEST_F(SceneData, AnUnknownSpriteStopsTheLoad) {
    // The load has to report failure to the caller, and the log has to name the sprite that was
    // asked for.
    EXPECT_FALSE(engine->LoadSceneFile("scenes/BadSprite.json", "Bad"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "unknown sprite 'Spiral'")) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "RoundedRect")) << "it lists the sprites there are";
}

}  // namespace

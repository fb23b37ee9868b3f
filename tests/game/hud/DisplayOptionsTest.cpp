// The display options: the frame-cap and quality labels clicked as a player would, the stored
// quality, the fading world text and its trigger, and the F10 frame-rate readout.
#include "game/hud/DisplayOptions.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/Text3D.h"
#include "game/common/PrefKeys.h"
#include "game/hud/DisappearingText.h"
#include "game/hud/FrameRateCounter.h"
#include "tests/engine/ui/UITestSupport.h"

namespace game {
namespace {

using engine::Application;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::QualitySettings;
using engine::Vector2;
using engine::Vector3;

// Gives each test a canvas, empty in-memory preferences and a known quality level, plus helpers
// that send clicks and keys as input events.
class DisplayOptionsTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PlayerPrefs::ResetInMemory();
        QualitySettings::SetQualityLevel(2);
        canvas = MakeCanvas();
    }
    void TearDown() override {
        // These settings are shared by the whole process, so each is put back here; otherwise the
        // outcome of a test would depend on which one ran before it.
        Application::setMobilePlatform(false);
        Application::setTargetFrameRate(-1);
        PlayerPrefs::ResetInMemory();
        FrameRateCounter::setShown(false);
        UITest::TearDown();
    }
    // A label at a canvas position; the text takes the clicks.
    template <typename T>
    T* Label(const char* name, Vector2 at) {
        GameObject* go = Element(*canvas, name, at, {400, 80}, false);
        auto* text = go->AddComponent<engine::Text>();
        auto* sw = go->AddComponent<T>();
        sw->CurrentFpsText = text;
        return sw;
    }
    // Converts the canvas point to screen coordinates and gives press and release a frame each, so
    // the UI sees them as two separate states.
    void Click(Vector2 canvasPoint) {
        const Vector2 p = Screen(canvasPoint);
        MouseMove(p);
        MouseButton(p, true);
        Frames(1);
        MouseButton(p, false);
        Frames(1);
    }
    // Sends only the press. A matching KeyUp is needed before the same key can count as newly
    // pressed again.
    static void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Send(e);
    }
    static void KeyUp(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = key;
        Send(e);
    }

    engine::Canvas* canvas = nullptr;
};

TEST_F(DisplayOptionsTest, FrameCapStartsByPlatformAndEachClickSwapsSixtyAndThirty) {
    struct Case {
        bool mobile;
        int first, afterClick;
    };
    for (const Case& c : {Case{true, 30, 60}, Case{false, 60, 30}}) {
        // Set before the label exists, because the label picks its starting cap from the platform
        // when it starts.
        Application::setMobilePlatform(c.mobile);
        auto* sw = Label<TargetFrameSwitch>("Fps", {0, 0});
        Frames(1);
        EXPECT_EQ(Application::targetFrameRate(), c.first);
        EXPECT_EQ(sw->CurrentFpsText->text(), "Max FPS: " + std::to_string(c.first));
        Click({0, 0});
        EXPECT_EQ(Application::targetFrameRate(), c.afterClick);
        EXPECT_EQ(sw->CurrentFpsText->text(), "Max FPS: " + std::to_string(c.afterClick));
        // The label is 400 by 80, so a point 150 across and 20 up is still inside its half size of
        // 200 by 40.
        Click({150, 20});  // anywhere on the label
        EXPECT_EQ(Application::targetFrameRate(), c.first);
        // The next case puts its label at the same place, so this one has to be gone or it could
        // take the clicks.
        engine::Object::Destroy(&sw->gameObject());
        Frames(1);
    }
    Application::setTargetFrameRate(45);  // any other cap goes to 60
    auto* sw = Label<TargetFrameSwitch>("Fps", {0, 0});
    Frames(1);
    // Starting the label has already replaced 45 with the desktop cap of 60, so this switch gives
    // 30. Only the 45 set after the start reaches Switch, and that one goes to 60.
    sw->Switch();
    EXPECT_EQ(Application::targetFrameRate(), 30);
    Application::setTargetFrameRate(45);
    sw->Switch();
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(DisplayOptionsTest, QualityAppliesTheStoredLevelAndAClickStoresTheNextOneWrapping) {
    // The wrap-around below depends on this count: the step after level 3 is level 0.
    ASSERT_EQ(QualitySettings::count(), 4);
    PlayerPrefs::SetInt(PrefKeys::Quality, 3);
    auto* sw = Label<QualitySwitch>("Quality", {0, -200});
    Frames(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(sw->CurrentFpsText->text(), "Quality: Ultra");
    Click({0, -200});
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Quality), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(sw->CurrentFpsText->text(), "Quality: Low");
    Click({0, -200});
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Quality), 1);
    EXPECT_EQ(sw->CurrentFpsText->text(), "Quality: Medium");
}

TEST_F(DisplayOptionsTest, QualityWithNothingStoredKeepsTheEnginesLevelAndAStaleValueIsClamped) {
    auto* sw = Label<QualitySwitch>("Quality", {0, 0});
    Frames(1);
    // Starting up only reads the preference; nothing is stored until the player makes a choice.
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::Quality));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(sw->CurrentFpsText->text(), "Quality: High");
    sw->Switch();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Quality), 3);

    PlayerPrefs::SetInt(PrefKeys::Quality, 9);  // from a build with more levels
    auto* again = Label<QualitySwitch>("Again", {0, 300});
    Frames(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    // The step is taken from the clamped level 3 and so wraps to 0. Counting on from the stored 9
    // would give 10 % 4 = 2.
    again->Switch();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Quality), 0);
}

class DisappearingTextTest : public DisplayOptionsTest {
protected:
    // A text over a trigger box on the road; riders are bodies sliding along z through it.
    DisappearingText* MakeText(DisappearAction action) {
        // The trigger spans z from 9 to 11. The script sits on the zone, next to the collider,
        // while the text it fades is a child object.
        GameObject* zone = GameObject::Create("Hint");
        zone->transform().setPosition(Vector3(0, 0, 10));
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(4, 4, 2));
        box->setIsTrigger(true);
        GameObject* label = GameObject::Create("HintText");
        label->transform().SetParent(&zone->transform(), false);
        text = label->AddComponent<engine::Text3D>();
        text->setText("JUMP!");
        auto* d = zone->AddComponent<DisappearingText>();
        d->Text = text;
        d->Action = action;
        return d;
    }
    // Without gravity the body keeps its 10 m/s along z, so arrival times follow from the distance
    // alone.
    void Rider(const char* name, float z) {
        GameObject* go = GameObject::Create(name);
        go->transform().setPosition(Vector3(0, 0, z));
        go->AddComponent<engine::BoxCollider>()->setSize(Vector3(0.5f, 0.5f, 0.5f));
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->setUseGravity(false);
        rb->setVelocity(Vector3(0, 0, 10));
    }
    // Seconds until the text is gone, up to a limit.
    float SecondsUntilGone(float limit) {
        // The reference turns false once the text is destroyed, which the raw pointer could not
        // show. If the text never goes, the loop ends at the limit and returns about that value.
        engine::Ref<engine::Text3D> watch = text;
        float t = 0.0f;
        while (watch && t < limit) {
            Frames(1);
            t += 0.02f;
        }
        return t;
    }
    engine::Text3D* text = nullptr;
};

TEST_F(DisappearingTextTest, EnteringFadesTheTextOutOnceAndASecondRiderDoesNotRestartIt) {
    MakeText(DisappearAction::OnEnter);
    Rider("First", 0.0f);  // reaches the zone after about 0.8 s
    Frames(50);  // 1 s: inside, fading
    ASSERT_NE(engine::GameObject::Find("HintText"), nullptr);
    const float alpha = text->alpha();
    // The fade lasts about 3 s and has only just begun, so the text is still nearly opaque.
    EXPECT_LT(alpha, 1.0f);
    EXPECT_GT(alpha, 0.8f);
    Rider("Second", 5.0f);  // enters 0.5 s later
    // Gone about 3 s after the first entered (0.8 s in), so about 2.8 s from now.
    const float gone = SecondsUntilGone(5.0f);
    // A fade restarted by the second rider would end some 0.4 s later, well outside this
    // tolerance.
    EXPECT_NEAR(gone, 2.8f, 0.15f);
}

TEST_F(DisappearingTextTest, TheLeaveVariantWaitsForTheColliderToComeOut) {
    MakeText(DisappearAction::OnExit);
    Rider("First", 0.0f);  // in at about 0.75 s, out at about 1.25 s
    // The rider's rear face clears the zone when its centre is at 11.25, after 1.125 s. Frame 55
    // is at 1.1 s, just before that, and frame 65 at 1.3 s is after it.
    Frames(55);
    EXPECT_EQ(text->alpha(), 1.0f);
    Frames(10);
    EXPECT_LT(text->alpha(), 1.0f);
}

TEST_F(DisplayOptionsTest, F10ShowsAndHidesTheFrameRateReadoutForTheWholeRun) {
    GameObject* go = Element(*canvas, "Fps", {0, 0}, {300, 60}, false);
    auto* label = go->AddComponent<engine::Text>();
    auto* counter = go->AddComponent<FrameRateCounter>();
    counter->label = label;
    Frames(2);
    EXPECT_FALSE(label->enabled());
    Key(SDLK_F10);
    Frames(1);
    KeyUp(SDLK_F10);
    Frames(30);  // 0.6 s of 0.02 s frames
    EXPECT_TRUE(label->enabled());
    EXPECT_TRUE(FrameRateCounter::shown());
    // A steady 0.02 s frame gives 1 / 0.02 = 50 frames per second and 20.0 ms.
    EXPECT_EQ(label->text(), "50 FPS  20.0 ms");

    // A readout in the next scene starts shown.
    GameObject* other = Element(*canvas, "Other", {0, 100}, {300, 60}, false);
    auto* otherLabel = other->AddComponent<engine::Text>();
    // Switched off by hand, so that only the counter, following the shared setting, can turn it
    // on.
    otherLabel->setEnabled(false);
    other->AddComponent<FrameRateCounter>()->label = otherLabel;
    Frames(1);
    EXPECT_TRUE(otherLabel->enabled());

    // Two counters are alive now, yet one press must flip the shared setting once; a flip by each
    // of them would cancel out.
    Key(SDLK_F10);
    Frames(1);
    EXPECT_FALSE(label->enabled());
    EXPECT_FALSE(otherLabel->enabled());
    // With no frames and no time there is nothing to divide, so a placeholder is shown.
    EXPECT_EQ(FrameRateCounter::Reading(0, 0.0f), "-- FPS");
}

}  // namespace
}  // namespace game

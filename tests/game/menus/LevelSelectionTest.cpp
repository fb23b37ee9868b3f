// The level selection scene: open and locked levels, the carousel centred on the highest open
// level, a tap that selects, highlights and starts the race, the finger's scaling and the glide to
// the nearest slot; and a carousel of one entry, which has no slots.
#include "game/menus/LevelManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "game/common/PrefKeys.h"
#include "game/menus/MenuSwipe.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;
using engine::Vector2;
using engine::Vector3;

// Both the level entries and the MenuSwipe that moves them hang on this object, so Level() and
// Swipe() start from the same path.
constexpr const char* kContent = "Canvas/Carousel/Viewport/Content";

// Runs against the game's own LevelSelection scene. The helpers look their objects up by path on
// each call and cache nothing, so they still work after a test loads the scene a second time.
class LevelSelectionTest : public menu_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        TutorialsDone();
    }
    // Indices count from 0 but the entries are named from 1: index 3 is "Level 4".
    static std::string Level(int i) { return std::string(kContent) + "/Level " + std::to_string(i + 1); }
    static bool Open(int i) { return Find(Level(i))->GetComponent<engine::Button>()->interactable(); }
    static float ScaleOf(int i) { return Find(Level(i))->transform().localScale().x; }
    MenuSwipe* Swipe() { return Find(kContent)->GetComponent<MenuSwipe>(); }
    engine::Scrollbar* Bar() { return Find("Canvas/Scrollbar")->GetComponent<engine::Scrollbar>(); }
    // Screen x of an entry's centre, against the screen's centre.
    float OffCentre(int i) { return CentreOf(Level(i)).x - static_cast<float>(width) / 2.0f; }
};

TEST_F(LevelSelectionTest, OpenLevelsLoseTheirLocksAndTheHighestIsCentredLarge) {
    struct Case {
        int unlocked;
        int open;     // levels 0 .. open - 1 are open
        int centred;  // the entry the idle carousel shows in the middle, large
    };
    // The stored number is the highest open index, so 5 opens 0 to 5, six levels. 40 lies past the
    // last entry and opens all 20; its -1 skips the scale and centring checks.
    for (const Case& c : {Case{0, 1, 0}, Case{5, 6, 5}, Case{19, 20, 19}, Case{40, 20, -1}}) {
        PlayerPrefs::SetInt(PrefKeys::UnlockedLevel, c.unlocked);
        ASSERT_TRUE(Load("LevelSelection")) << log->Dump();
        for (int i = 0; i < 20; ++i) {
            const bool open = i < c.open;
            EXPECT_EQ(Open(i), open) << "level " << i << " with " << c.unlocked;
            EXPECT_EQ(Shown(Level(i) + "/Lock"), !open) << "level " << i << " with " << c.unlocked;
            EXPECT_FALSE(Shown(Level(i) + "/Border"));
            if (c.centred >= 0) {
                EXPECT_FLOAT_EQ(ScaleOf(i), i == c.centred ? 1.1f : 0.7f) << i;
            }
        }
        if (c.centred >= 0) {
            EXPECT_NEAR(OffCentre(c.centred), 0.0f, 3.0f) << c.unlocked;
        }
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
}

TEST_F(LevelSelectionTest, TappingAnOpenLevelSelectsItRecentresAndStartsTheRace) {
    // The second pass must store both keys again, because the first has written 3 to SelectedLevel
    // and ended in the GamePlay scene.
    for (bool byFinger : {false, true}) {
        finger = byFinger;
        PlayerPrefs::SetInt(PrefKeys::UnlockedLevel, 5);
        // A different earlier selection, so that the 3 read below can only come from the tap.
        PlayerPrefs::SetInt(PrefKeys::SelectedLevel, 9);
        ASSERT_TRUE(Load("LevelSelection"));
        EXPECT_LT(OffCentre(3), -200.0f);  // two slots left of the centred level 6
        Tap(Level(3));
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedLevel), 3);
        EXPECT_EQ(LevelManager::Instance()->currentLevelIndex, 3);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Shown(Level(i) + "/Border"), i == 3) << i;
        EXPECT_FLOAT_EQ(ScaleOf(3), 1.1f);
        EXPECT_NEAR(OffCentre(3), 0.0f, 3.0f);
        EXPECT_EQ(Active(), "LevelSelection");  // the highlight plays first
        Frames(20);
        EXPECT_EQ(Active(), "GamePlay");
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedLevel), 3);
    }
}

// No UnlockedLevel is stored here, which leaves index 1 locked.
TEST_F(LevelSelectionTest, ALockedLevelCannotBePressedAndBackOrEscapeReturnsToTheMenu) {
    ASSERT_TRUE(Load("LevelSelection"));
    // Moves only the centring; the entry's button and lock stay as the scene set them up.
    Swipe()->lastUnlockedLevelIndex = 1;  // bring the locked level 2 to the middle
    Frames(1);
    Tap(Level(1));
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::SelectedLevel));
    EXPECT_FALSE(Shown(Level(1) + "/Border"));
    // As many frames as an open level needs to reach GamePlay in the test above, so a delayed
    // start would show here.
    Frames(20);
    EXPECT_EQ(Active(), "LevelSelection");

    Tap("Canvas/Back");
    EXPECT_EQ(Active(), "MainMenu");
    ASSERT_TRUE(Load("LevelSelection"));
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(LevelSelectionTest, AHeldFingerGrowsTheEntryUnderTheScrollbarAndReleaseGlidesToItsSlot) {
    PlayerPrefs::SetInt(PrefKeys::UnlockedLevel, 19);
    ASSERT_TRUE(Load("LevelSelection"));
    MenuSwipe* swipe = Swipe();
    engine::Scrollbar* bar = Bar();
    // The slots are 1/19 apart, so 0.51 is 0.036 from slot 9 and 0.016 from slot 10.
    bar->setValue(0.51f);  // between slots 9 (0.474) and 10 (0.526): nearer 10
    Frames(1);
    const Vector2 onBackground = Screen({0, -300});
    FingerDown(1, onBackground);
    Frames(1);
    EXPECT_TRUE(swipe->_firstClick);
    ASSERT_EQ(swipe->pos.size(), 20u);
    EXPECT_FLOAT_EQ(swipe->pos[10], 10.0f / 19.0f);
    // Read after the press has had its first frame, so the next single frame shows exactly one
    // step: a tenth of the way to 1.1 or 0.7.
    const float grownBefore = ScaleOf(10), shrunkBefore = ScaleOf(0);
    Frames(1);
    EXPECT_NEAR(ScaleOf(10), grownBefore + (1.1f - grownBefore) * 0.1f, 1e-4f);
    EXPECT_NEAR(ScaleOf(0), shrunkBefore + (0.7f - shrunkBefore) * 0.1f, 1e-4f);
    EXPECT_EQ(Find(Level(0))->transform().localScale().z, 0.0f);
    // Each frame leaves 0.9 of the distance, and 0.9^60 is about 0.0018. Even a full 0.4 between
    // the two scales shrinks to about 0.0007, inside the 1e-3 allowed below.
    Frames(60);
    EXPECT_NEAR(ScaleOf(10), 1.1f, 1e-3f);
    EXPECT_NEAR(ScaleOf(4), 0.7f, 1e-3f);

    FingerUp(1, onBackground);
    // Taken after the release, so the following frame is one glide step of a tenth of the way to
    // slot 10.
    const float start = bar->value();
    Frames(1);
    EXPECT_NEAR(bar->value(), start + (10.0f / 19.0f - start) * 0.1f, 1e-4f);
    Frames(120);
    EXPECT_NEAR(bar->value(), 10.0f / 19.0f, 1e-3f);
    EXPECT_NEAR(OffCentre(10), 0.0f, 3.0f);
}

// A carousel built in code: a scroll view whose content holds `entries` entries 360 apart.
class CarouselTest : public ui_test::UITest {
protected:
    // The content is one view width plus 360 for each further entry, so it can scroll by 360 *
    // (entries - 1). Half the view is 963, which puts entry 0 in the middle at content x 0 and
    // entry i at x = -360 * i. Slot i is thus i / (entries - 1) of the scroll range; a single
    // entry leaves no range at all.
    void Build(int entries) {
        engine::Canvas* canvas = MakeCanvas();
        engine::GameObject* view = Element(*canvas, "View", {0, 0}, {1926, 500});
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->setVertical(false);
        scroll->setInertia(false);
        engine::GameObject* content = Element(*view, "Content", {0, 0}, {1926.0f + 360.0f * (entries - 1), 0}, false);
        auto& rect = *content->GetComponent<engine::RectTransform>();
        // Anchors and pivot on the left edge make x 0 line up the left edges of content and view,
        // and scrolling towards later entries makes x negative.
        rect.setAnchorMin({0, 0});
        rect.setAnchorMax({0, 1});
        rect.setPivot({0, 0.5f});
        rect.setAnchoredPosition({0, 0});
        scroll->setContent(&rect);
        scroll->setViewport(view->GetComponent<engine::RectTransform>());
        for (int i = 0; i < entries; ++i) {
            engine::GameObject* e = Element(*content, "Entry" + std::to_string(i), {963.0f + 360.0f * i, 0}, {300, 400});
            auto& r = *e->GetComponent<engine::RectTransform>();
            // Positions count from the anchor, so once the anchors move to the content's left edge
            // the position is set again.
            r.setAnchorMin({0, 0.5f});
            r.setAnchorMax({0, 0.5f});
            r.setAnchoredPosition({963.0f + 360.0f * i, 0});
        }
        engine::GameObject* barObject = Element(*canvas, "Bar", {0, -400}, {900, 20});
        bar = barObject->AddComponent<engine::Scrollbar>();
        bar->setHandleRect(Element(*barObject, "Handle", {0, 0}, {0, 0})->GetComponent<engine::RectTransform>());
        scroll->setHorizontalScrollbar(bar);
        // The references are filled in before the tests run their first frame on the carousel.
        swipe = content->AddComponent<MenuSwipe>();
        swipe->scrollbar = bar;
        swipe->scrollView = scroll;
        swipe->content = &content->transform();
    }
    float ContentX() const { return scroll->content()->anchoredPosition().x; }

    engine::ScrollRect* scroll = nullptr;
    engine::Scrollbar* bar = nullptr;
    MenuSwipe* swipe = nullptr;
};

// The slot spacing 1 / (entries - 1) would divide by zero here. The list of slots has to stay
// empty and the scrollbar must not turn NaN, even after a press and release.
TEST_F(CarouselTest, ASingleEntryHasNoSlotsAndStaysInPlace) {
    PlayerPrefs::ResetInMemory();
    Build(1);
    Frames(2);
    EXPECT_NEAR(ContentX(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(swipe->content->GetChild(0)->localScale().x, 1.1f);
    FingerDown(1, Screen({0, 0}));
    Frames(3);
    FingerUp(1, Screen({0, 0}));
    Frames(3);
    // Shows that the press was noticed, so the empty list below is not merely that of an untouched
    // carousel.
    EXPECT_TRUE(swipe->_firstClick);
    EXPECT_TRUE(swipe->pos.empty());
    EXPECT_FALSE(std::isnan(bar->value()));
    EXPECT_NEAR(ContentX(), 0.0f, 1e-3f);
}

TEST_F(CarouselTest, TheFixedVariantOpensTenLevelsAndKeepsTheTenthCentred) {
    PlayerPrefs::ResetInMemory();
    Build(20);
    // Two components must not drive the same content. The next line still reaches the game object
    // through swipe, so this counts on Destroy being deferred.
    engine::Object::Destroy(swipe);
    auto* fixed = swipe->gameObject().AddComponent<testscroll>();
    fixed->scrollView = scroll;
    fixed->content = &scroll->content()->transform();
    Frames(2);
    // The preferences were cleared above, so this 10 was written by the component itself.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedLevel), 10);
    EXPECT_EQ(fixed->lastUnlockedLevelIndex, 10);
    // Index 10 at 360 per entry gives 10 * 360 = 3600 to the left.
    EXPECT_NEAR(ContentX(), -3600.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fixed->content->GetChild(10)->localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(fixed->content->GetChild(9)->localScale().x, 0.7f);
    // Clears the stored 10 so that it does not carry over into a later test.
    PlayerPrefs::ResetInMemory();
}

}  // namespace
}  // namespace game

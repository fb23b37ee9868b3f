// The main menu scene: the scheme ticks, the garage and play controls, the banner on entry, the
// links of the build settings, the showcase list, and Escape and quit.
#include "game/menus/MenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsManager.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ShowcaseMenu.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// Drives the real main menu scene with synthetic taps and keys, then reads the outcome from stored
// preferences, the active scene, object visibility and the log. The fixture marks the tutorials as
// done, since an unfinished one holds back taps, and swaps the static link opener for one that
// records addresses. A requested scene change takes effect at the end of a frame, so some checks
// stand before Frames and some after. A path's position in this array is its stored scheme index:
// Tilt is 1, Joystick 3.
const char* const kTicks[] = {"Menu/Controls/Buttons/Tick", "Menu/Controls/Tilt/Tick", "Menu/Controls/Wheel/Tick",
                              "Menu/Controls/Joystick/Tick"};

class MainMenuTest : public menu_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        TutorialsDone();
        MenuManager::LinkOpener() = [this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        };
    }
    void TearDown() override {
        // The recording opener captures this fixture, so it has to be replaced before the fixture
        // is destroyed; a link opened later would otherwise write into a dead vector.
        MenuManager::LinkOpener() = [](std::string_view url) { return engine::Application::OpenURL(url); };
        MenuTest::TearDown();
    }
    // An ads manager as the splash leaves it behind.
    AdsManager* MakeAds(bool bannerShow) {
        engine::GameObject* go = engine::GameObject::Create("AdsManager");
        // Inactive while the component is added, so both flags are in place before the object
        // comes alive.
        go->SetActive(false);
        auto* ads = go->AddComponent<AdsManager>();
        ads->bannerShow = bannerShow;
        ads->removeAds = true;  // no interstitial loads in the way
        go->SetActive(true);
        return ads;
    }
    // Gives the visible ticks as ascending indices into kTicks, so one comparison shows that the
    // right tick is on and the others are off. With only Wheel visible the result is {2}. A path
    // that isn't found counts as hidden.
    std::vector<int> ShownTicks() {
        std::vector<int> shown;
        for (int i = 0; i < 4; ++i) {
            if (Shown(kTicks[i])) shown.push_back(i);
        }
        return shown;
    }
    std::vector<std::string> opened;
};

TEST_F(MainMenuTest, TheStoredSchemeHasTheOnlyTickAndChoosingAnotherStoresIt) {
    struct Case {
        int stored;
        std::vector<int> shown;
    };
    // 7 lies past the last index, 3, and must give no tick at all rather than a default.
    for (const Case& c : {Case{2, {2}}, Case{0, {0}}, Case{7, {}}}) {
        PlayerPrefs::SetInt(PrefKeys::MobileControlsIndex, c.stored);
        ASSERT_TRUE(Load("MainMenu")) << log->Dump();
        EXPECT_EQ(ShownTicks(), c.shown) << "stored " << c.stored;
    }
    Tap("Menu/Controls/Joystick");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex), 3);
    EXPECT_EQ(ShownTicks(), std::vector<int>{3});
    Tap("Menu/Controls/Tilt");
    EXPECT_EQ(ShownTicks(), std::vector<int>{1});
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
}

TEST_F(MainMenuTest, TheBannerLoadsOnEntryOnlyWhenTheAdsManagerSaysSo) {
    AdsManager* ads = MakeAds(false);
    ASSERT_TRUE(Load("MainMenu"));
    // The simulator is set to a latency of two frames, so this wait gives an unwanted banner time
    // to appear.
    Frames(5);
    EXPECT_EQ(ads->_bannerView, nullptr);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 0);

    ads->bannerShow = true;
    // The flag counts on entry, so the menu is loaded again. Using the same ads pointer afterwards
    // relies on the manager outliving the scene change.
    ASSERT_TRUE(Load("MainMenu"));
    Frames(5);
    EXPECT_NE(ads->_bannerView, nullptr);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 1);

    // Play leaves through the banner's removal; the level selection shows none.
    Tap("Menu/MenuPanel/Play");
    EXPECT_EQ(Active(), "LevelSelection");
    EXPECT_EQ(ads->_bannerView, nullptr);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 0);
}

TEST_F(MainMenuTest, ShopHidesTheMenuPanelBeforeTheGarageLoadsAndLoadBikeSelectionDoesNot) {
    ASSERT_TRUE(Load("MainMenu"));
    MenuManager* menu = MenuManager::Instance();
    ASSERT_NE(menu, nullptr);
    // Called directly, since Tap runs frames of its own and the load would be over before the
    // panel could be looked at.
    menu->LoadBikeSelection();
    EXPECT_TRUE(menu->menuPanel->activeSelf());
    Frames(1);
    EXPECT_EQ(Active(), "BikeSelection");

    ASSERT_TRUE(Load("MainMenu"));
    // The reload built a new menu; the earlier pointer belongs to the unloaded scene.
    menu = MenuManager::Instance();
    menu->Shop();
    EXPECT_FALSE(menu->menuPanel->activeSelf());
    EXPECT_EQ(Active(), "MainMenu");  // the load happens at the end of the frame
    Frames(1);
    EXPECT_EQ(Active(), "BikeSelection");
}

TEST_F(MainMenuTest, LinksOpenOnlyTheBuildSettingsAddresses) {
    ASSERT_TRUE(Load("MainMenu"));
    Tap("Menu/Links/Privacy");
    Tap("Menu/Links/MoreGames");
    Tap("Menu/Links/RateUs");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://skyramp.example/privacy", "https://skyramp.example/games",
                                                "https://skyramp.example/rate"}));
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(MainMenuTest, WithoutBuildSettingsTheLinksOpenNothingAndSaySoOnce) {
    testing_support::ScratchDir dir("content");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ContentDir())) {
        const auto rel = std::filesystem::relative(entry.path(), ContentDir());
        // The iterator reaches a directory before its contents, so the target folder exists by the
        // time a file is copied into it.
        if (entry.is_directory()) std::filesystem::create_directories(dir.path() / rel);
        else if (rel != std::filesystem::path("assets/BuildSettings.json")) std::filesystem::copy_file(entry.path(), dir.path() / rel);
    }
    // Releases the old engine first; assigning over it would build the new one while the old one
    // was still alive.
    engine.reset();
    engine::EngineOptions options;
    options.contentDir = dir.path();
    engine = std::make_unique<engine::Engine>(options);
    MenuManager menu;
    menu.OpenPrivacyPolicy();
    menu.RateUs();
    EXPECT_TRUE(opened.empty());
    int errors = 0;
    // Each match adds 1. Two links are tried but one error is expected, so the second failure must
    // stay silent.
    for (const auto& e : log->Entries()) errors += e.message.find("No BuildSettings asset") != std::string::npos;
    EXPECT_EQ(errors, 1) << log->Dump();
}

TEST_F(MainMenuTest, EscapeClosesAnOverlayThenAsksToQuitAndAskingAgainStays) {
    ASSERT_TRUE(Load("MainMenu"));
    Tap("Menu/MenuPanel/Settings");
    EXPECT_TRUE(Shown("Menu/Overlays/Settings"));
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Shown("Menu/Overlays/Settings"));
    EXPECT_FALSE(Shown("Menu/Overlays/Quit"));
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Shown("Menu/Overlays/Quit"));
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Shown("Menu/Overlays/Quit"));
    EXPECT_FALSE(engine->quitRequested());

    Tap("Menu/QuitButton");
    EXPECT_TRUE(Shown("Menu/Overlays/Quit"));
    Tap("Menu/Overlays/Quit/Card/Stay");
    EXPECT_FALSE(Shown("Menu/Overlays/Quit"));
    EXPECT_FALSE(engine->quitRequested());
    Key(SDLK_ESCAPE);
    Tap("Menu/Overlays/Quit/Card/Quit");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MainMenuTest, ShowcaseListsEveryBuildSceneAfterTheGamesOwnAndOpensThem) {
    ASSERT_TRUE(Load("MainMenu"));
    Tap("Menu/MenuPanel/Showcase");
    // Build entries 0 to 4 are the game's own scenes. Without a sixth entry the loop below would
    // check nothing and pass.
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    ASSERT_GT(count, 5);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect viewport = engine::RectTransform::Of(*Find("Menu/Overlays/Showcase/Card/Scroll/Viewport")).ScreenRect();
    for (int i = 5; i < count; ++i) {
        const std::string name = engine::SceneManager::GetBuildEntry(i)->name;
        const std::string path = "Menu/Overlays/Showcase/Card/Scroll/Viewport/List/" + name;
        EXPECT_TRUE(Shown(path)) << name;
        // The first five show whole before any scrolling; later ones scroll into view.
        const engine::Rect r = engine::RectTransform::Of(*Find(path)).ScreenRect();
        if (i < 10) {
            EXPECT_TRUE(viewport.Contains(r.min()) && viewport.Contains(r.max())) << name << " is cut off";
        }
    }
    EXPECT_FALSE(Shown("Menu/Overlays/Showcase/Card/Scroll/Viewport/List/GamePlay"));
    Tap("Menu/Overlays/Showcase/Card/Scroll/Viewport/List/RenderDemo");
    EXPECT_EQ(Active(), "RenderDemo");
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(MainMenuTest, SceneNamesReadAsWords) {
    struct Case {
        const char* name;
        const char* words;
    };
    // A space is expected before a capital that follows a small letter or digit, or that starts a
    // word after a run of capitals: UIDemo splits before the D. Digits stay with the word before
    // them, and HUD has no split.
    for (const Case& c : {Case{"RenderDemo", "Render Demo"}, Case{"UIDemo", "UI Demo"}, Case{"TestTrack", "Test Track"},
                          Case{"Level12Preview", "Level12 Preview"}, Case{"HUD", "HUD"}, Case{"", ""}}) {
        EXPECT_EQ(ShowcaseMenu::Words(c.name), c.words);
    }
}

}  // namespace
}  // namespace game

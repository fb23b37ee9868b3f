// A new player's way through the game, clicked as a player would, with the mouse on a desktop and
// with a finger on a phone (touch mode: the race brings the touch HUD): the splash; the main menu,
// the level selection, the first race and the garage each with its first-visit tutorial; a bike
// and a rider bought and selected; the next race on that bike with that rider and no tutorial;
// the showcase's test track with the dashboard and back by Escape; and quitting.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsManager.h"
#include "game/common/PrefKeys.h"
#include "game/hud/ButtonControls.h"
#include "game/hud/ButtonCustom.h"
#include "game/hud/CarStateUI.h"
#include "game/race/GameManager.h"
#include "game/vehicle/VehicleController.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

class MenuFlowTest : public menu_test::MenuTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        engine::Input::SetTouchMode(false);
        MenuTest::TearDown();
    }
    // The touch HUD's gas pedal: pressable and taking touches, or neither.
    static bool GasWorks() {
        auto* scheme = engine::FindObjectOfType<ButtonControls>();
        if (!scheme || !scheme->AccelerationBtn) return false;
        return scheme->AccelerationBtn->interactable() && scheme->AccelerationBtn->GetComponent<engine::Image>()->raycastTarget();
    }
    static std::string BikeName() {
        GameManager* gm = GameManager::Instance();
        if (!gm || !gm->currentbike) return "";
        auto* v = gm->currentbike->GetComponent<VehicleController>();
        return v ? v->VehicleName : "";
    }
};

TEST_P(MenuFlowTest, ANewPlayerThroughTheTutorialsTheGarageAndTheNextRace) {
    finger = GetParam();
    if (finger) engine::Input::SetTouchMode(true);
    ASSERT_TRUE(engine->LoadSceneNow(0)) << log->Dump();
    Frames(210);
    ASSERT_EQ(Active(), "MainMenu");
    Frames(5);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 1);

    // The main menu's tutorial holds everything but its steps: the settings, then PLAY.
    Tap("Menu/MenuPanel/Garage");
    Tap("Menu/MenuPanel/Play");
    ASSERT_EQ(Active(), "MainMenu");
    Tap("Menu/MenuPanel/Settings");
    Tap("Menu/Overlays/Settings/Card/Close");
    Tap("Menu/MenuPanel/Play");
    ASSERT_EQ(Active(), "LevelSelection");
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::MainMenuTutorial));

    // The level selection's: back waits, level 1 starts the race.
    Tap("Canvas/Back");
    ASSERT_EQ(Active(), "LevelSelection");
    Tap("Canvas/Carousel/Viewport/Content/Level 1");
    Frames(20);
    ASSERT_EQ(Active(), "GamePlay");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedLevel, -1), 0);
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::LevelSelectionTutorial));

    // The race's: a second in, three cards; pause and reset wait, and so do the drive pedals.
    Frames(60);
    EXPECT_TRUE(Shown("RaceUI/Tutorial/Card0"));
    EXPECT_FALSE(Shown("RaceUI/PauseBtn"));
    EXPECT_FALSE(Shown("RaceUI/SpawnBtn"));
    Frames(200);  // past the start intro: the player is bound, with the touch HUD on a phone
    if (finger) {
        EXPECT_NE(engine::FindObjectOfType<ButtonControls>(), nullptr);
        EXPECT_FALSE(GasWorks());
    }
    Tap("RaceUI/Tutorial/Card0/Step");
    Tap("RaceUI/Tutorial/Card1/Step");
    EXPECT_FALSE(Shown("RaceUI/PauseBtn"));
    Tap("RaceUI/Tutorial/Card2/Step");
    EXPECT_FALSE(Shown("RaceUI/Tutorial/Card2"));
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::GamePlayTutorial));
    EXPECT_TRUE(Shown("RaceUI/PauseBtn"));
    EXPECT_TRUE(Shown("RaceUI/SpawnBtn"));
    if (finger) {
        EXPECT_TRUE(GasWorks());
    }
    EXPECT_EQ(BikeName(), "Comet");

    // Pause, back to the menu: no tutorial any more, the garage opens.
    Tap("RaceUI/PauseBtn");
    Tap("RaceUI/PausePanel/Card/Menu");
    ASSERT_EQ(Active(), "MainMenu");
    EXPECT_FALSE(Shown("Menu/Tutorial"));
    PlayerPrefs::SetInt(PrefKeys::Coins, 5000);  // as after a few won races
    Tap("Menu/MenuPanel/Garage");
    ASSERT_EQ(Active(), "BikeSelection");

    // The garage's tutorial: next, riders, bikes; buying waits until then.
    Tap("Canvas/Next");
    Tap("Canvas/Unlock");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins, 0), 5000);
    Tap("Canvas/Riders");
    Tap("Canvas/Bikes");
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::BikeSelectionTutorial));

    // Buy and select the second bike and the sixth rider.
    Tap("Canvas/Next");
    Tap("Canvas/Unlock");
    EXPECT_EQ(Find("Canvas/Notification/Text")->GetComponent<engine::Text>()->text(), "Item Purchased Successfully");
    Tap("Canvas/SelectBike");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedBike, -1), 1);
    Tap("Canvas/Riders");
    for (int i = 0; i < 5; ++i) Tap("Canvas/Next");
    Tap("Canvas/Unlock");
    Tap("Canvas/SelectRider");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UnlockedCharacter, -1), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins, 0), 5000 - 1500 - 2800);
    EXPECT_EQ(Find("Canvas/Coins/Amount")->GetComponent<engine::Text>()->text(), "700");

    // The next race: that bike, that rider, no tutorial.
    Tap("Canvas/BackButton");
    ASSERT_EQ(Active(), "MainMenu");
    Tap("Menu/MenuPanel/Play");
    ASSERT_EQ(Active(), "LevelSelection");
    EXPECT_FALSE(Shown("Canvas/Tutorial"));
    Tap("Canvas/Carousel/Viewport/Content/Level 1");
    Frames(20);
    ASSERT_EQ(Active(), "GamePlay");
    Frames(260);
    EXPECT_EQ(BikeName(), "Viper");
    ASSERT_TRUE(GameManager::Instance()->_currentPlayer);
    EXPECT_EQ(GameManager::Instance()->_currentPlayer->name(), "RiderModelB");
    EXPECT_FALSE(Shown("RaceUI/Tutorial"));
    EXPECT_TRUE(Shown("RaceUI/PauseBtn"));
    if (finger) {
        EXPECT_TRUE(GasWorks());
    }

    // Out through the showcase's test track, with its dashboard, and quit.
    Tap("RaceUI/PauseBtn");
    Tap("RaceUI/PausePanel/Card/Menu");
    ASSERT_EQ(Active(), "MainMenu");
    Tap("Menu/MenuPanel/Showcase");
    Tap("Menu/Overlays/Showcase/Card/Scroll/Viewport/List/TestTrack");
    ASSERT_EQ(Active(), "TestTrack");
    Frames(5);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 0) << "the banner stays with the menu";
    auto* dashboard = engine::FindObjectOfType<CarStateUI>();
    ASSERT_NE(dashboard, nullptr) << "the player's rig brings the dashboard";
    EXPECT_TRUE(dashboard->IsInitialized());
    Key(SDLK_ESCAPE);
    ASSERT_EQ(Active(), "MainMenu");
    Key(SDLK_ESCAPE);
    Tap("Menu/Overlays/Quit/Card/Quit");
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
}

INSTANTIATE_TEST_SUITE_P(MouseAndFinger, MenuFlowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Finger" : "Mouse"; });

}  // namespace
}  // namespace game

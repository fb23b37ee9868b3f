// A new player's way through the menus, clicked as a player would, with the mouse and with a
// finger: the splash, the main menu, the level selection and back, a level into the race, the
// showcase's test track with the dashboard and back by Escape, and quitting.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/common/PrefKeys.h"
#include "game/hud/CarStateUI.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

class MenuFlowTest : public menu_test::MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuFlowTest, FromTheSplashToARaceAndTheShowcaseAndOut) {
    finger = GetParam();
    ASSERT_TRUE(engine->LoadSceneNow(0)) << log->Dump();
    Frames(210);
    ASSERT_EQ(Active(), "MainMenu");
    Frames(5);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 1);

    Tap("Menu/MenuPanel/Play");
    ASSERT_EQ(Active(), "LevelSelection");
    Tap("Canvas/Back");
    ASSERT_EQ(Active(), "MainMenu");
    Tap("Menu/MenuPanel/Play");
    ASSERT_EQ(Active(), "LevelSelection");
    Tap("Canvas/Carousel/Viewport/Content/Level 1");
    Frames(20);
    ASSERT_EQ(Active(), "GamePlay");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedLevel, -1), 0);

    // The race's results lead back to the main menu by its build index.
    engine::SceneManager::LoadScene(1);
    Frames(5);
    ASSERT_EQ(Active(), "MainMenu");
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 1);

    Tap("Menu/MenuPanel/Showcase");
    Tap("Menu/Overlays/Showcase/Card/Scroll/Viewport/List/TestTrack");
    ASSERT_EQ(Active(), "TestTrack");
    Frames(5);
    EXPECT_EQ(engine::ads::AdsSimulator::Get().visibleBannerCount(), 0) << "the banner stays with the menu";
    auto* dashboard = engine::FindObjectOfType<CarStateUI>();
    ASSERT_NE(dashboard, nullptr) << "the player's rig brings the dashboard";
    EXPECT_TRUE(dashboard->IsInitialized());
    EXPECT_EQ(dashboard->WheelImages.size(), 2u);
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

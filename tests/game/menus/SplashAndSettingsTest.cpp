// The splash scene (the 4 s intro, the services it leaves behind, the first-run volumes) and the
// settings panel's sliders.
#include "game/menus/SplashScene.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/common/PrefKeys.h"
#include "game/common/SoundManager.h"
#include "game/menus/SettingHandler.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// Runs the splash by counting frames and checks what it stores and leaves behind, then drives the
// settings panel of the main menu it leads to. Time is simulated at 0.02 s a frame, so the 4 s
// intro ends around frame 200 and the tests stop just short of or just past it. Preferences are
// the shared state: the splash fills in volumes on a first run, and the panel reads them on
// opening and writes them when a slider moves.
class SplashTest : public menu_test::MenuTest {};

TEST_F(SplashTest, AfterFourSecondsTheFirstRunVolumesAreStoredAndTheMainMenuLoadsWithTheServices) {
    ASSERT_TRUE(engine->LoadSceneNow(0)) << log->Dump();
    EXPECT_EQ(Active(), "Splash");
    EXPECT_EQ(engine::SceneManager::GetBuildEntry(1)->name, "MainMenu");
    Frames(195);  // 3.9 s
    EXPECT_EQ(Active(), "Splash");
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::FirstttV));
    // Brings the total to 205 frames, 4.1 s, just past the end of the intro.
    Frames(10);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Video completed"));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::FirstttV), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Music), 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Sound), 1.0f);
    ASSERT_NE(SoundManager::instance(), nullptr);
    ASSERT_NE(AdsManager::instance(), nullptr);
    EXPECT_FLOAT_EQ(SoundManager::instance()->_audioSourceMusic->volume(), 1.0f);
    EXPECT_TRUE(SoundManager::instance()->_audioSourceMusic->isPlaying());
    EXPECT_NE(AdsManager::instance()->_bannerView, nullptr) << "the main menu asks for its banner";

    // The services outlive the next scene change too, and nothing else is kept.
    engine::SceneManager::LoadScene("LevelSelection");
    Frames(2);
    EXPECT_NE(SoundManager::instance(), nullptr);
    EXPECT_NE(AdsManager::instance(), nullptr);
    EXPECT_EQ(Find("Intro"), nullptr);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();
}

TEST_F(SplashTest, ALaterStartKeepsTheStoredVolumes) {
    // With this key present the splash must not write its first-run volume of 1. The two volumes
    // differ so that a mix-up of music and sound would show.
    PlayerPrefs::SetInt(PrefKeys::FirstttV, 1);
    PlayerPrefs::SetFloat(PrefKeys::Music, 0.3f);
    PlayerPrefs::SetFloat(PrefKeys::Sound, 0.6f);
    ASSERT_TRUE(engine->LoadSceneNow(0));
    Frames(210);
    ASSERT_EQ(Active(), "MainMenu");
    EXPECT_FLOAT_EQ(SoundManager::instance()->_audioSourceMusic->volume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::instance()->_audioSource->volume(), 0.6f);
}

TEST_F(SplashTest, WithoutASoundManagerTheSplashStillMovesOn) {
    // A bare object instead of the splash scene, so there is no sound manager to set up. The main
    // menu must still load, but the first-run key stays unset.
    engine::GameObject* go = engine::GameObject::Create("Splash");
    go->AddComponent<SplashScene>();
    Frames(205);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::FirstttV));
}

class SettingsTest : public menu_test::MenuTest {
protected:
    // The main menu with the splash's sound manager, as a returning player reaches it.
    void Enter() {
        TutorialsDone();
        ASSERT_TRUE(engine->LoadSceneNow(0));
        Frames(210);
        ASSERT_EQ(Active(), "MainMenu");
    }
    // Looked up on each call, so no pointer is kept across a scene load.
    engine::Slider* Music() { return Find("Menu/Overlays/Settings/Card/Music")->GetComponent<engine::Slider>(); }
    engine::Slider* Sound() { return Find("Menu/Overlays/Settings/Card/Sound")->GetComponent<engine::Slider>(); }
};

TEST_F(SettingsTest, OpeningShowsTheStoredVolumesAndASliderStoresAndAppliesAtOnce) {
    Enter();
    // Stored after the menu has loaded, so the sliders can only match if the panel reads the
    // preferences when it opens.
    PlayerPrefs::SetFloat(PrefKeys::Music, 0.5f);
    PlayerPrefs::SetFloat(PrefKeys::Sound, 0.75f);
    Tap("Menu/MenuPanel/Settings");
    ASSERT_TRUE(Shown("Menu/Overlays/Settings"));
    EXPECT_FLOAT_EQ(Music()->value(), 0.5f);
    EXPECT_FLOAT_EQ(Sound()->value(), 0.75f);

    // A press a quarter of the way along the music track.
    engine::RectTransform* track = Find("Menu/Overlays/Settings/Card/Music/Handle Slide Area")->GetComponent<engine::RectTransform>();
    const engine::Rect r = track->ScreenRect();
    // On a track starting at x = 400 and 200 wide, this presses at x = 450. The first check allows
    // 0.01 for the pixel position; the next two compare with the slider's own value and can be
    // much tighter.
    TapAt({r.xMin() + r.width * 0.25f, r.center().y});
    EXPECT_NEAR(Music()->value(), 0.25f, 0.01f);
    EXPECT_NEAR(PlayerPrefs::GetFloat(PrefKeys::Music), Music()->value(), 1e-6f);
    EXPECT_NEAR(SoundManager::instance()->_audioSourceMusic->volume(), Music()->value(), 1e-6f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Sound), 0.75f);

    Tap("Menu/Overlays/Settings/Card/Close");
    EXPECT_FALSE(Shown("Menu/Overlays/Settings"));
    // Changed while the panel is closed, so reopening must read the value again rather than show
    // the old 0.75.
    PlayerPrefs::SetFloat(PrefKeys::Sound, 0.1f);
    Tap("Menu/MenuPanel/Settings");
    EXPECT_FLOAT_EQ(Sound()->value(), 0.1f);
    EXPECT_FALSE(PlayerPrefs::GetFloat(PrefKeys::Sound) != 0.1f) << "showing a value writes nothing";
}

TEST_F(SettingsTest, TheDisplayOptionsAnswerATapOnTheirButtons) {
    // Level 2 is the one labelled High, so a single tap has to reach 3, Ultra.
    engine::QualitySettings::SetQualityLevel(2);
    TutorialsDone();
    ASSERT_TRUE(Load("MainMenu"));
    Tap("Menu/MenuPanel/Settings");
    const auto label = [](const char* path) { return Find(path)->GetComponent<engine::Text>()->text(); };
    EXPECT_EQ(label("Menu/Overlays/Settings/Card/FrameCap/Label"), "Max FPS: 60");
    EXPECT_EQ(label("Menu/Overlays/Settings/Card/Quality/Label"), "Quality: High");
    Tap("Menu/Overlays/Settings/Card/FrameCap");
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(label("Menu/Overlays/Settings/Card/FrameCap/Label"), "Max FPS: 30");
    Tap("Menu/Overlays/Settings/Card/Quality");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Quality), 3);
    EXPECT_EQ(label("Menu/Overlays/Settings/Card/Quality/Label"), "Quality: Ultra");
    // The frame rate is a static setting, so the cap of 30 would otherwise carry over into later
    // tests.
    engine::Application::setTargetFrameRate(-1);
}

TEST_F(SettingsTest, TheHintShowsUntilTheMenuTutorialHasBeenFinished) {
    for (bool finished : {false, true}) {
        PlayerPrefs::ResetInMemory();
        // Stores 0 to show that the key's presence decides, not its value.
        if (finished) PlayerPrefs::SetInt(PrefKeys::MainMenuTutorial, 0);  // any value counts
        ASSERT_TRUE(Load("MainMenu"));
        // The tap gets through even in the unfinished round, because Settings is the first step of
        // the menu's tutorial.
        Tap("Menu/MenuPanel/Settings");
        EXPECT_EQ(Shown("Menu/Overlays/Settings/Card/Hint"), !finished);
    }
}

}  // namespace
}  // namespace game

// The music and UI-sound service: first-run volumes, stored volumes applied, one instance that
// survives scene loads; and the source that stays audible while time is stopped.
#include "game/common/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::Ref;

// Each test starts from empty preferences and the first scene, then builds a sound manager by hand
// with one source for effects and one for music. Preferences outlive a single engine, so they are
// cleared on both sides of a test; a leftover first-run mark would otherwise change the next
// result. The tests drive the code either by calling _Initialize directly or by running frames.
class SoundManagerTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("common"); }
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::ResetInMemory();
        ASSERT_TRUE(engine->LoadSceneNow(0)) << log->Dump();
    }
    void TearDown() override {
        PlayerPrefs::ResetInMemory();
        EngineTest::TearDown();
    }
    // The sources are assigned after AddComponent, so callers must not run a frame or _Initialize
    // before this returns.
    SoundManager* Make(const char* name = "SoundManager") {
        GameObject* go = GameObject::Create(name);
        auto* effects = go->AddComponent<AudioSource>();
        auto* music = go->AddComponent<AudioSource>();
        auto* sm = go->AddComponent<SoundManager>();
        sm->_audioSource = effects;
        sm->_audioSourceMusic = music;
        return sm;
    }
};

TEST_F(SoundManagerTest, FirstRunStoresFullVolumesAndALaterRunKeepsTheStoredOnes) {
    SoundManager* sm = Make();
    // Muted beforehand so that the unmute check below proves _Initialize did it.
    sm->_audioSourceMusic->setMute(true);
    sm->_Initialize();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::FirstttV), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Music), 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Sound), 1.0f);
    EXPECT_FALSE(sm->_audioSourceMusic->mute());
    EXPECT_FLOAT_EQ(sm->_audioSourceMusic->volume(), 1.0f);

    // With FirstttV already 1, the second call must read these values instead of writing 1.0
    // again. They differ so that swapped sources would show: 0.25 belongs to music, 0.5 to
    // effects.
    PlayerPrefs::SetFloat(PrefKeys::Music, 0.25f);
    PlayerPrefs::SetFloat(PrefKeys::Sound, 0.5f);
    sm->_Initialize();
    EXPECT_FLOAT_EQ(sm->music, 0.25f);
    EXPECT_FLOAT_EQ(sm->sounds, 0.5f);
    EXPECT_FLOAT_EQ(sm->_audioSourceMusic->volume(), 0.25f);
    EXPECT_FLOAT_EQ(sm->_audioSource->volume(), 0.5f);
}

TEST_F(SoundManagerTest, OneInstanceSurvivesSceneLoadsAndADuplicateRemovesItself) {
    Ref<SoundManager> first = Make("First");
    Frames(1);
    // Held in a Ref because the duplicate is destroyed during the next frame, and a raw pointer
    // would dangle.
    Ref<SoundManager> second = Make("Second");
    Frames(1);
    EXPECT_EQ(SoundManager::instance(), first.get());
    EXPECT_FALSE(second);
    engine::SceneManager::LoadScene("Empty");
    Frames(2);
    EXPECT_EQ(SoundManager::instance(), first.get());
}

TEST_F(SoundManagerTest, IgnoreTimeScaleUnmutesItsSourceWhenTimeStops) {
    GameObject* go = GameObject::Create("PanelSound");
    auto* source = go->AddComponent<AudioSource>();
    go->AddComponent<IgnoreTimeScale>();
    // Lets the component run once at normal speed, so the stop below reaches it as a change.
    Frames(1);
    source->setMute(true);
    source->setVolume(0.0f);
    source->setEnabled(false);
    engine::Time::setTimeScale(0.0f);
    Frames(1);
    EXPECT_TRUE(source->enabled());
    EXPECT_FALSE(source->mute());
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);

    source->setEnabled(false);
    Frames(1);  // still stopped: nothing changes
    EXPECT_FALSE(source->enabled());
    // The source reacts to a change of time scale, not to zero itself: 0 to 1 enables it again,
    // while the frame that stayed at 0 left it disabled.
    engine::Time::setTimeScale(1.0f);
    Frames(1);
    EXPECT_TRUE(source->enabled());
}

}  // namespace
}  // namespace game

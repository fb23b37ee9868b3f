// Audio sources on the silent output: the states game code reads (isPlaying, time, one-shots
// ending) behave as with a sound card, and sources load from scene data.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Reflect.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace audio_test {

// A component with clip fields of its own, as game code writes them (a backfire list, say).
class ClipUser : public Component {
public:
    // A Ref and a list of Refs cover the two forms in which a clip name can appear in scene data.
    Ref<AudioClip> single;
    std::vector<Ref<AudioClip>> several;
};
// The names given here are the keys used in the scene JSON, and they also appear in load errors
// such as "ClipUser.several[1]".
SKY_COMPONENT(ClipUser, Component) {
    t.Field("single", &ClipUser::single);
    t.Field("several", &ClipUser::several);
}

}  // namespace audio_test

namespace {

class SilentAudio : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 100 samples at 1000 per second. The clip is kept this short so that a few frames of 0.02
        // s reach its end, and the frame counts in the tests below depend on it.
        clip = AudioClip::Create("Beep", 100, 1, 1000);  // 0.1 s
    }
    // Gives a source on an object of its own with the short clip set. The object's name matters
    // where a test looks for it in a log message.
    AudioSource* NewSource(const char* name = "Speaker") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->setClip(clip);
        return s;
    }
    AudioClip* clip = nullptr;
};

TEST_F(SilentAudio, PlayRunsAtItsPitchAndEndsOrLoops) {
    EXPECT_EQ(AudioSystem::Get().output(), AudioSystem::Output::Silent);
    AudioSource* once = NewSource("Once");
    AudioSource* looped = NewSource("Looped");
    looped->setLoop(true);
    // Both sources get the same pitch and start together, so the loop flag is the one difference
    // between them when the clip runs out.
    for (AudioSource* s : {once, looped}) {
        s->setPitch(2.0f);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
    }
    Frames(1);  // 0.02 s at pitch 2
    EXPECT_NEAR(once->time(), 0.04f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(once->time(), 0.08f, 1e-4f);
    Frames(1);  // 0.12 s of a 0.1 s clip
    EXPECT_FALSE(once->isPlaying());
    // A source that reaches its end goes back to time 0 and does not stay at the clip's length.
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->isPlaying());
    // The loop keeps the overshoot: 0.12 s played minus the 0.1 s clip leaves 0.02. Resetting to 0
    // at the wrap would make loops drift.
    EXPECT_NEAR(looped->time(), 0.02f, 1e-4f);
}

TEST_F(SilentAudio, OneShotsEndOnTheirOwnAndStopEndsThemEarly) {
    AudioSource* s = NewSource();
    AudioClip* longer = AudioClip::Create("Long", 1000, 1, 1000);  // 1 s
    s->PlayOneShot(clip, 0.5f);
    s->PlayOneShot(longer);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 2);
    // Six frames are 0.12 s, past the 0.1 s clip but well inside the 1 s one, so one voice
    // remains.
    Frames(6);  // the short one is done
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 1);
    EXPECT_TRUE(s->isPlaying());
    s->Play();     // restarting the main clip leaves the one-shot alone
    s->setClip(longer);  // and so does changing it
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 1);
    // Stop ends the main clip and the one-shots that are still sounding, hence the count of zero.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 0);
    // A null clip is reported in the log and must not crash or start a voice.
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "PlayOneShot was called with a null AudioClip."));
}

TEST_F(SilentAudio, PauseHoldsTheClipAndPlayOrUnPauseResumes) {
    AudioSource* s = NewSource();
    s->setLoop(true);
    s->Play();
    Frames(2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(3);
    // Two frames of play gave 0.04, and the three paused frames must add nothing.
    EXPECT_NEAR(s->time(), 0.04f, 1e-4f);
    s->UnPause();
    Frames(1);
    EXPECT_NEAR(s->time(), 0.06f, 1e-4f);
    s->Pause();
    s->Play();  // resumes, not restarts
    EXPECT_TRUE(s->isPlaying());
    // Still 0.06, reached before the pause. A restart would read 0 here.
    EXPECT_NEAR(s->time(), 0.06f, 1e-4f);
    s->Stop();
    // Setting the time on a stopped source is remembered. Play must begin there and not go back to
    // the start.
    s->setTime(0.05f);  // where the next Play starts
    s->Play();
    // The tolerance is one sample of this clip, 1/1000 s, since a position may be rounded to whole
    // samples.
    EXPECT_NEAR(s->time(), 0.05f, 1e-3f);
}

TEST_F(SilentAudio, DisablingStopsAndEnablingPlaysOnAwakeFromTheStart) {
    AudioSource* s = NewSource();
    s->setLoop(true);
    s->Play();
    Frames(2);
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Play on a disabled source is refused with a warning that names the object, and the source
    // stays silent.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Can not play a disabled audio source (Speaker)"));
    s->setEnabled(true);  // playOnAwake is on by default
    EXPECT_TRUE(s->isPlaying());
    // Two frames had been played before disabling, so a time of 0 shows that enabling starts
    // afresh and does not resume.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Deactivating the object must stop the source just as disabling the component does.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Cleared while the object is inactive, so that the activation that follows finds nothing to
    // start.
    s->setPlayOnAwake(false);
    s->gameObject().SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SilentAudio, ClipAtPointPlaysFromATemporaryObjectThatGoesWhenDone) {
    AudioSource::PlayClipAtPoint(clip, Vector3(3, 0, 4), 0.5f);
    GameObject* temp = GameObject::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    auto* s = temp->GetComponent<AudioSource>();
    EXPECT_TRUE(temp->transform().position() == Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    // Four frames are 0.08 s of the 0.1 s clip, so the temporary object must still be there.
    Frames(4);
    EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
    Frames(2);  // 0.12 s: ended, and the object is destroyed at the end of that frame
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(SilentAudio, TheListenerEnabledLastIsHeardAndItsPauseHoldsSources) {
    auto* first = GameObject::Create("First")->AddComponent<AudioListener>();
    auto* second = GameObject::Create("Second")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::active(), second);
    second->setEnabled(false);
    // Disabling the active listener hands the role back to the one enabled before it. Enabling it
    // again puts it on top once more.
    EXPECT_EQ(AudioListener::active(), first);
    second->setEnabled(true);
    EXPECT_EQ(AudioListener::active(), second);
    second->gameObject().transform().setPosition(Vector3(0, 0, 10));
    // Read without running a frame in between, so the pose has to follow the transform at once.
    EXPECT_TRUE(AudioSystem::Get().listenerPose().position == Vector3(0, 0, 10));

    AudioSource* held = NewSource("Held");
    AudioSource* free = NewSource("Free");
    free->setIgnoreListenerPause(true);
    for (AudioSource* s : {held, free}) {
        s->setLoop(true);
        s->Play();
    }
    // The pause is static and so applies to all sources except those that ignore it. It must be
    // switched off again before `held` can advance.
    AudioListener::setPause(true);
    Frames(2);
    EXPECT_FLOAT_EQ(held->time(), 0.0f);
    EXPECT_NEAR(free->time(), 0.04f, 1e-4f);
    AudioListener::setPause(false);
    Frames(1);
    // The held source goes on from 0 by a single frame, so the paused time is not caught up.
    EXPECT_NEAR(held->time(), 0.02f, 1e-4f);
}

// Distance and direction: what the mixer hands to the device.
TEST(AudioMix, DistanceAttenuation) {
    struct Case {
        AudioRolloffMode mode;
        float distance, expected;
    } cases[] = {
        {AudioRolloffMode::Logarithmic, 0.5f, 1.0f}, {AudioRolloffMode::Logarithmic, 2.0f, 0.5f},
        {AudioRolloffMode::Logarithmic, 8.0f, 0.125f}, {AudioRolloffMode::Logarithmic, 1000.0f, 0.1f},  // held at max 10
        {AudioRolloffMode::Linear, 1.0f, 1.0f},     {AudioRolloffMode::Linear, 5.5f, 0.5f},
        {AudioRolloffMode::Linear, 10.0f, 0.0f},    {AudioRolloffMode::Linear, 50.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Here the minimum is 1 and the maximum 10. Logarithmic gives min / distance, so 2 gives
        // 0.5 and 8 gives 0.125, with full gain inside the minimum. Linear falls from 1 to 0
        // between the two: (10 - 5.5) / (10 - 1) = 0.5.
        EXPECT_NEAR(DistanceAttenuation(c.mode, c.distance, 1.0f, 10.0f), c.expected, 1e-5f) << c.distance;
    }
}

TEST(AudioMix, BlendMuteAndDirection) {
    // A default pose, which the checks below treat as standing at the origin and facing +z, with
    // +x to its right.
    ListenerPose listener;
    SourceSettings s;
    s.position = Vector3(4, 0, 0);  // 4 m to the right
    s.minDistance = 1;
    s.volume = 0.8f;
    EXPECT_NEAR(MixFor(s, listener, 1.0f).gain, 0.8f, 1e-6f);       // 2D: no distance
    EXPECT_TRUE(MixFor(s, listener, 1.0f).pan == Vector3(0, 0, -1)); // and centred
    s.spatialBlend = 1;
    VoiceMix m = MixFor(s, listener, 0.5f);
    // Volume 0.8, times the 0.5 passed in, times 1/4 for a distance of 4 with a minimum of 1,
    // makes 0.1.
    EXPECT_NEAR(m.gain, 0.8f * 0.5f * 0.25f, 1e-6f);
    EXPECT_NEAR(m.pan.x, 1.0f, 1e-5f);
    s.spatialBlend = 0.5f;
    // Half blend takes half of the distance loss: 1 - 0.75 * 0.5 = 0.625, and 0.8 times that is
    // 0.5.
    EXPECT_NEAR(MixFor(s, listener, 1.0f).gain, 0.8f * (1.0f + (0.25f - 1.0f) * 0.5f), 1e-6f);
    // Halfway between ahead (0, 0, -1) and right (1, 0, 0), scaled back to unit length, which
    // gives x = 0.707.
    EXPECT_NEAR(MixFor(s, listener, 1.0f).pan.x, std::sqrt(0.5f), 1e-5f);  // half way to the right
    // A listener turned to face the source hears it ahead (OpenAL's -z).
    listener.rotation = Quaternion::Euler(0, 90, 0);
    s.spatialBlend = 1;
    m = MixFor(s, listener, 1.0f);
    EXPECT_NEAR(m.pan.z, -1.0f, 1e-5f);
    s.mute = true;
    EXPECT_FLOAT_EQ(MixFor(s, listener, 1.0f).gain, 0.0f);
    s.mute = false;
    // Pitch 0 must also bring the gain to 0, so a source that stands still makes no sound.
    s.pitch = 0;
    m = MixFor(s, listener, 1.0f);
    EXPECT_FLOAT_EQ(m.pitch, 0.0f);
    EXPECT_FLOAT_EQ(m.gain, 0.0f);
}

// Sources in scene data name their clip; copies carry every setting.
class AudioSceneData : public ::testing::Test {
protected:
    void SetUp() override { log = std::make_unique<LogCapture>(); }
    // The engine goes first so that whatever it logs while shutting down still has a capture to go
    // to.
    void TearDown() override {
        engine.reset();
        log.reset();
    }
    // Writes a small content folder with one scene holding a "Speaker" object, then loads it in a
    // new engine. `components` is pasted into the JSON array as it stands. Objects found through
    // an earlier Load are gone after the next one.
    bool Load(const std::string& components) {
        dir.Write("build.json", R"({"scenes": [{"name": "S", "path": "scenes/S.json"}]})");
        dir.Write("tags.json", R"({"tags": []})");
        // The raw string breaks before the Speaker entry, which puts the components on the second
        // row of S.json. The "S.json:2:" check relies on this layout.
        dir.Write("scenes/S.json", R"({"objects": [
  {"name": "Speaker", "position": [1, 2, 3], "components": [)" + components + R"(]}]})");
        EngineOptions options;
        options.contentDir = dir.path();
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>(options);
        return engine->LoadSceneNow(0);
    }
    testing_support::ScratchDir dir{"audio-scene"};
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Engine> engine;
};

TEST_F(AudioSceneData, FieldsLoadAndCopiesPlayTheSameClip) {
    ASSERT_TRUE(Load(R"({"type": "AudioSource", "clip": "UIClick", "loop": true, "volume": 0.5, "pitch": 1.25,
       "spatialBlend": 1, "minDistance": 2, "maxDistance": 50, "rolloffMode": "Linear", "priority": 10},
      {"type": "AudioListener"})")) << log->Dump();
    auto* s = GameObject::Find("Speaker")->GetComponent<AudioSource>();
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->name(), "UIClick");
    // The pointers are equal: looking a clip up by name gives the same object that the scene's
    // source holds.
    EXPECT_EQ(s->clip(), AudioClip::Load("UIClick"));
    EXPECT_TRUE(s->isPlaying());  // playOnAwake
    EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_EQ(AudioListener::active(), GameObject::Find("Speaker")->GetComponent<AudioListener>());

    GameObject* copy = Instantiate(&s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_EQ(c->clip(), s->clip());
    EXPECT_TRUE(c->loop());
    EXPECT_FLOAT_EQ(c->volume(), 0.5f);
    EXPECT_FLOAT_EQ(c->pitch(), 1.25f);
    EXPECT_FLOAT_EQ(c->minDistance(), 2.0f);
    EXPECT_FLOAT_EQ(c->maxDistance(), 50.0f);
    EXPECT_EQ(c->priority(), 10);
    // Nobody called Play on the copy. It starts by itself because playOnAwake is on for it too.
    EXPECT_TRUE(c->isPlaying());
}

TEST_F(AudioSceneData, ClipFieldsAndListsOfClipsInGameComponents) {
    // A null in the data is valid and leaves the Ref empty, unlike an unknown name, which fails
    // the load.
    ASSERT_TRUE(Load(R"({"type": "ClipUser", "single": null, "several": ["Backfire1", "Backfire2"]})")) << log->Dump();
    auto* u = GameObject::Find("Speaker")->GetComponent<audio_test::ClipUser>();
    EXPECT_EQ(u->single.get(), nullptr);
    ASSERT_EQ(u->several.size(), 2u);
    EXPECT_EQ(u->several[1]->name(), "Backfire2");
    EXPECT_GT(u->several[1]->length(), 0.1f);
    EXPECT_EQ(u->several[0]->frequency(), 44100);
}

TEST_F(AudioSceneData, AnUnknownClipStopsTheLoadAndSaysWhere) {
    EXPECT_FALSE(Load(R"({"type": "AudioSource", "clip": "Nope"})"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "AudioSource.clip: no audio clip named 'Nope'")) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "S.json:2:")) << log->Dump();
    // The bad entry is the second of the list, and the message counts from 0, hence index 1.
    EXPECT_FALSE(Load(R"({"type": "ClipUser", "several": ["UIClick", 3]})"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "ClipUser.several[1]: expected the name of an audio clip")) << log->Dump();
}

}  // namespace

// The OpenAL path, heard through the loopback device: what a source is set to is what comes out
// of the mix (pitch, volume, panning, pause), and voices beyond the device's slots wait their turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;

class Loopback : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioSystem::Options o;
        o.output = AudioSystem::Output::Loopback;
        o.loopbackSampleRate = kRate;
        o.maxVoices = MaxVoices();
        audio = engine->AddModule(std::make_unique<AudioSystem>(o));
        ASSERT_EQ(audio->output(), AudioSystem::Output::Loopback) << log->Dump();
    }
    virtual int MaxVoices() const { return 16; }

    // A looping sine of `hz` lasting one second.
    AudioClip* Tone(float hz) {
        AudioClip* clip = AudioClip::Create("Tone", kRate, 1, kRate);
        std::vector<float> s(kRate);
        for (int i = 0; i < kRate; ++i) s[i] = 0.5f * std::sin(2.0f * 3.14159265f * hz * i / kRate);
        clip->SetData(s.data(), kRate, 0);
        return clip;
    }
    AudioSource* Speaker(AudioClip* clip, const char* name = "Speaker") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->setClip(clip);
        s->setLoop(true);
        return s;
    }
    // Interleaved stereo.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio->RenderSamples(out.data(), frames);
        return out;
    }
    static float Rms(const std::vector<float>& stereo, int channel) {
        double sum = 0;
        for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) sum += static_cast<double>(stereo[i]) * stereo[i];
        return static_cast<float>(std::sqrt(sum / (stereo.size() / 2)));
    }
    static float Hz(const std::vector<float>& stereo) {
        int crossings = 0;
        for (size_t i = 2; i < stereo.size(); i += 2) crossings += stereo[i - 2] < 0 && stereo[i] >= 0;
        return static_cast<float>(crossings) * kRate / static_cast<float>(stereo.size() / 2);
    }

    AudioSystem* audio = nullptr;
};

TEST_F(Loopback, PitchScalesTheToneFrequency) {
    AudioSource* s = Speaker(Tone(440.0f));
    s->Play();
    Render(1024);  // past the start-up of the mix
    EXPECT_NEAR(Hz(Render(kRate / 2)), 440.0f, 3.0f);
    s->setPitch(1.5f);
    Render(1024);
    EXPECT_NEAR(Hz(Render(kRate / 2)), 660.0f, 3.0f);
}

TEST_F(Loopback, VolumeMuteAndListenerVolumeScaleTheMix) {
    AudioSource* s = Speaker(Tone(300.0f));
    s->Play();
    Render(2048);
    const float full = Rms(Render(8192), 0);
    ASSERT_GT(full, 0.05f);
    s->setVolume(0.5f);
    Render(2048);
    EXPECT_NEAR(Rms(Render(8192), 0) / full, 0.5f, 0.03f);
    AudioListener::setVolume(0.5f);
    Render(2048);
    EXPECT_NEAR(Rms(Render(8192), 0) / full, 0.25f, 0.03f);
    s->setMute(true);
    Render(2048);
    EXPECT_LT(Rms(Render(8192), 0), full * 0.01f);
}

TEST_F(Loopback, A3DSourceOnTheRightIsLouderOnTheRight) {
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    AudioSource* s = Speaker(Tone(300.0f));
    s->gameObject().transform().setPosition(Vector3(5, 0, 0));
    s->Play();
    Render(2048);
    std::vector<float> mix = Render(8192);
    EXPECT_NEAR(Rms(mix, 0), Rms(mix, 1), 0.01f);  // 2D: centred
    s->setSpatialBlend(1.0f);
    Render(2048);
    mix = Render(8192);
    EXPECT_GT(Rms(mix, 1), 2.0f * Rms(mix, 0));
    // Turn the listener round: now the source is on its left.
    AudioListener::active()->transform().setRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);
    Render(2048);
    mix = Render(8192);
    EXPECT_GT(Rms(mix, 0), 2.0f * Rms(mix, 1));
}

TEST_F(Loopback, TimeFollowsWhatWasMixedAndPauseSilences) {
    AudioSource* s = Speaker(Tone(200.0f));
    s->setPitch(2.0f);
    s->Play();
    Render(kRate / 4);  // a quarter second of output is half a second of the clip
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    s->Pause();
    Render(1024);
    EXPECT_LT(Rms(Render(4096), 0), 1e-4f);
    const float held = s->time();
    Render(4096);
    EXPECT_FLOAT_EQ(s->time(), held);
    s->UnPause();
    Render(1024);
    EXPECT_GT(Rms(Render(4096), 0), 0.05f);
    s->Stop();
    Render(1024);
    EXPECT_LT(Rms(Render(4096), 0), 1e-4f);
}

TEST_F(Loopback, AShippedClipPlays) {
    AudioSource* s = Speaker(AudioClip::Load("EngineMid"));
    s->Play();
    Render(2048);
    EXPECT_GT(Rms(Render(8192), 0), 0.01f);
}

class TwoSlots : public Loopback {
protected:
    int MaxVoices() const override { return 2; }
};

TEST_F(TwoSlots, TheLeastImportantVoiceWaitsSilentlyForASlot) {
    AudioSource* a = Speaker(Tone(200.0f), "A");
    AudioSource* b = Speaker(Tone(300.0f), "B");
    AudioSource* c = Speaker(Tone(400.0f), "C");
    a->setPriority(10);
    b->setPriority(200);  // least important
    c->setPriority(10);
    for (AudioSource* s : {a, b, c}) s->Play();
    Frames(1);
    EXPECT_EQ(audio->voiceCount(), 3);
    EXPECT_EQ(audio->slottedVoiceCount(), 2);
    // The waiting voice still runs, so it comes in at the right place.
    for (AudioSource* s : {a, b, c}) EXPECT_TRUE(s->isPlaying()) << s->gameObject().name();
    Frames(4);
    // B lost its slot at the first frame's assignment, before any output was mixed; since then
    // it has run on by the clock.
    EXPECT_NEAR(b->time(), 0.08f, 1e-3f);
    a->Stop();
    c->setMute(true);
    Frames(1);
    EXPECT_EQ(audio->slottedVoiceCount(), 2);
    Render(1024);
    EXPECT_NEAR(Hz(Render(kRate / 2)), 300.0f, 3.0f);  // B has A's slot now
}

}  // namespace

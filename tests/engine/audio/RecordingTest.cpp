// Recording the mix: every frame's time of sound goes through the loopback device into a 16-bit
// stereo WAV, and a file that cannot be written is refused, not silently skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Records the engine's mix to WAV files, parses them back and checks format, length, pitch,
// balance and level. The tests that read a recording start an AudioSystem through the fixture,
// advance the engine frame by frame, and stop the recording before opening the file, so the header
// sizes are compared with a finished file. The last test drives WavWriter directly, without an
// engine. ReadWav serves both paths and reports header mismatches as failures of the calling test.
struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Fields are read at fixed offsets, so only a file whose samples start at byte 44 is understood. A
// missing or shorter file gives a default Wav with no samples, which the callers' size checks then
// catch.
Wav ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    if (b.size() < 44) return w;
    auto u16 = [&](size_t i) { return static_cast<int>(b[i] | (b[i + 1] << 8)); };
    // WAV is little-endian: the bytes 80 BB 00 00 read as 0xBB80, which is 48000.
    auto u32 = [&](size_t i) { return static_cast<uint32_t>(b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24)); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), b.size() - 8);
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    w.bits = u16(34);
    const uint32_t data = u32(40);
    EXPECT_EQ(data, b.size() - 44);
    w.samples.resize(data / 2);
    // u16 yields 0 to 65535; the cast brings the sign back, so 0x8001 becomes -32767.
    for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(u16(44 + 2 * i));
    return w;
}

class Recording : public testing_support::EngineTest {
protected:
    AudioSystem* Start(const std::filesystem::path& file) {
        AudioSystem::Options o;
        o.recordFile = file;
        o.loopbackSampleRate = 48000;
        return engine->AddModule(std::make_unique<AudioSystem>(o));
    }
    testing_support::ScratchDir dir{"recording"};
};

TEST_F(Recording, TheFramesOfSoundLandInAStereoWav) {
    AudioSystem* audio = Start(dir.path() / "tone.wav");
    ASSERT_NE(audio->recording(), nullptr) << log->Dump();
    EXPECT_EQ(audio->output(), AudioSystem::Output::Loopback);
    AudioClip* clip = AudioClip::Create("Tone", 48000, 1, 48000);
    std::vector<float> s(48000);
    for (int i = 0; i < 48000; ++i) s[i] = 0.5f * std::sin(2.0f * 3.14159265f * 500.0f * i / 48000.0f);
    clip->SetData(s.data(), 48000, 0);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->setClip(clip);
    source->setLoop(true);
    source->Play();
    Frames(50);  // one second
    audio->StopRecording();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Recorded 1 s of sound to"));

    const Wav w = ReadWav(dir.path() / "tone.wav");
    EXPECT_EQ(w.rate, 48000);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);
    ASSERT_EQ(w.samples.size(), 2u * 48000u);
    // The second half: a steady 500 Hz tone, centred, unclipped.
    int crossings = 0;
    double left = 0, right = 0;
    // Samples are interleaved, so index 48000 is the left sample of frame 24000, half a second in.
    for (size_t i = 48000; i + 2 < w.samples.size(); i += 2) {
        // One rising crossing per cycle: 500 Hz gives about 250 in this half second.
        crossings += w.samples[i] < 0 && w.samples[i + 2] >= 0;
        left += std::abs(w.samples[i]);
        right += std::abs(w.samples[i + 1]);
    }
    EXPECT_NEAR(crossings / 0.5, 500.0, 6.0);
    EXPECT_NEAR(left / right, 1.0, 0.02);
    // Mean level as a fraction of full scale: 24000 frames were summed, and 32768 is the 16-bit
    // range.
    EXPECT_GT(left / 24000 / 32768, 0.1);
    EXPECT_EQ(audio->recording(), nullptr);
}

TEST_F(Recording, SilenceRecordsAsSilence) {
    AudioSystem* audio = Start(dir.path() / "quiet.wav");
    // 25 frames of 0.02 s make half a second, or 24000 stereo frames.
    Frames(25);
    audio->StopRecording();
    const Wav w = ReadWav(dir.path() / "quiet.wav");
    ASSERT_EQ(w.samples.size(), 2u * 24000u);
    for (int16_t v : w.samples) ASSERT_EQ(v, 0);
}

TEST_F(Recording, AFileThatCannotBeWrittenIsAnError) {
    AudioSystem* audio = Start(dir.path() / "no-such-folder" / "x.wav");
    EXPECT_EQ(audio->recording(), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Cannot record the sound to")) << log->Dump();
}

TEST(WavWriter, ClipsAndCountsSamplesBeyondFullScale) {
    testing_support::ScratchDir dir("wavwriter");
    WavWriter w;
    std::string why;
    ASSERT_TRUE(w.Open(dir.path() / "loud.wav", 48000, 2, why)) << why;
    const float frames[] = {0.5f, -0.5f, 1.5f, -2.0f};
    w.Write(frames, 2);
    EXPECT_EQ(w.clippedSamples(), 2);
    // The peak is taken before clipping, so it shows how far over the input went.
    EXPECT_FLOAT_EQ(w.peak(), 2.0f);
    w.Close();
    const Wav r = ReadWav(dir.path() / "loud.wav");
    ASSERT_EQ(r.samples.size(), 4u);
    EXPECT_EQ(r.samples[2], 32767);
    // Clipping is symmetric: -2.0 lands on -32767, not on -32768.
    EXPECT_EQ(r.samples[3], -32767);
}

}  // namespace

// Sound presets: the shipped set synthesises cleanly, the synthesiser keeps pitch, loops and
// levels, and a broken presets file says where it is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundPreset.h"
#include "engine/core/Content.h"

using namespace engine;
using namespace engine::synth;

namespace {

// Checks the preset parser and the synthesiser without an engine or an audio device. Presets come
// from the shipped JSON or from a snippet inside the test, Render turns them into mono samples,
// and small measuring functions reduce those to loudness, peak and frequency. The shipped clips
// are compared with their own declared level and length, so retuned content stays covered. Shipped
// and Parse report a load error as a failure of the calling test but still return a value, so the
// test runs on.
PresetSet Shipped() {
    PresetSet set;
    std::string error;
    EXPECT_TRUE(LoadPresets(DefaultContentDir() / "audio" / "presets.json", "audio/presets.json", set, error)) << error;
    return set;
}

// RMS of the loudest 50 ms window, in dBFS: the measure the presets' levels use.
float LoudestWindowDb(const std::vector<float>& s, int rate) {
    // At 44100 Hz the window is 2205 samples; a clip shorter than 50 ms becomes a single window of
    // its own length.
    const size_t w = std::min(s.size(), static_cast<size_t>(rate / 20));
    double best = 0;
    // Windows overlap by half, so a burst cut by the edge of one is caught better by the next.
    for (size_t start = 0; start + w <= s.size(); start += w / 2) {
        double sum = 0;
        for (size_t i = start; i < start + w; ++i) sum += static_cast<double>(s[i]) * s[i];
        best = std::max(best, sum / static_cast<double>(w));
    }
    // `best` is a mean square, so the factor is 10 and not 20: an RMS of 0.5 gives 0.25, about -6
    // dB. The tiny term keeps silence at a finite -200 dB instead of minus infinity.
    return static_cast<float>(10.0 * std::log10(best + 1e-20));
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Rising zero crossings per second.
float MeasuredHz(const std::vector<float>& s, int rate) {
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(s.size());
}

// Wraps one clip's JSON into a file holding a single clip named T. If parsing fails, the count
// check returns a default Preset rather than letting at() throw.
Preset Parse(const std::string& clipJson) {
    PresetSet set;
    std::string error;
    EXPECT_TRUE(ParsePresets(R"({"clips": {"T": )" + clipJson + "}}", "t.json", set, error)) << error;
    return set.presets.count("T") ? set.presets.at("T") : Preset{};
}

}  // namespace

TEST(SoundPresets, EveryShippedClipIsCleanAtItsLevel) {
    const PresetSet set = Shipped();
    // This list is a minimum. The loop below it measures every preset in the set, listed here or
    // not.
    const char* required[] = {"EngineLow", "EngineMid", "EngineHigh", "EngineStart", "EngineStop", "TyreRoll",
                              "TyreSkid", "SuspensionLow", "SuspensionMedium", "SuspensionHigh", "ImpactSoft",
                              "ImpactMedium", "ImpactHard", "Scrape", "GlassEasy", "GlassMedium", "GlassHard",
                              "UIClick", "Checkpoint", "Win", "Lose", "Wind", "TurboWhine", "TurboBlowOff",
                              "Boost", "Backfire1", "Backfire2", "Music"};
    for (const char* name : required) EXPECT_TRUE(set.presets.count(name)) << name;
    for (const auto& [name, preset] : set.presets) {
        SCOPED_TRACE(name);
        const std::vector<float> s = Render(preset, set.sampleRate);
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_LE(Peak(s), 0.981f);
        // At its level, unless the peak guard had to hold it lower.
        const float level = LoudestWindowDb(s, set.sampleRate);
        // 0.97 lies just under the 0.981 ceiling, so a lower peak shows that the guard did not act
        // and the level must match both ways. Nearer the ceiling a clip may be quieter than its
        // level, but not louder.
        if (Peak(s) < 0.97f) EXPECT_NEAR(level, preset.level, 0.6f);
        else EXPECT_LE(level, preset.level + 0.6f);
        if (preset.loop) {
            EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(preset.length * set.sampleRate)));
            // The seam is no bigger a step than the clip takes anywhere else.
            float largestStep = 0;
            for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
            EXPECT_LE(std::fabs(s.front() - s.back()), largestStep + 1e-6f);
        }
    }
}

TEST(SoundPresets, TheMixSitsTheEngineUnderTheMusicAndTheClickAboveIt) {
    const PresetSet set = Shipped();
    // Measures the rendered sound rather than reading the declared level, so a clip held down by
    // the peak guard counts as quiet as it really is.
    auto level = [&](const char* name) { return LoudestWindowDb(Render(set.presets.at(name), set.sampleRate), set.sampleRate); };
    const float music = level("Music");
    for (const char* engine : {"EngineLow", "EngineMid", "EngineHigh"}) EXPECT_LT(level(engine), music - 3.0f) << engine;
    EXPECT_GT(level("UIClick"), music + 3.0f);
}

TEST(SoundPresets, SynthesisIsDeterministic) {
    const PresetSet set = Shipped();
    for (const char* name : {"TyreSkid", "GlassHard", "Music"}) {
        // Vectors are compared sample by sample with no tolerance, so nothing that changes between
        // two calls may feed the noise.
        EXPECT_EQ(Render(set.presets.at(name), set.sampleRate), Render(set.presets.at(name), set.sampleRate)) << name;
    }
    // Another seed gives other noise.
    Preset a = set.presets.at("TyreRoll");
    Preset b = a;
    // The seed is the sole difference between the two presets, so any difference in the output
    // comes from it.
    b.seed += 1;
    EXPECT_NE(Render(a, 8000), Render(b, 8000));
}

TEST(SoundPresets, ToneKeepsItsPitchAndLoopsOnWholeCycles) {
    // 440.4 cycles do not close in a one-second loop, so the synthesiser has to settle on a whole
    // number of them.
    const Preset p = Parse(R"({"length": 1.0, "loop": true, "layers": [{"wave": "sine", "frequency": 440.4}]})");
    const std::vector<float> s = Render(p, 44100);
    // The loop starts at zero and the crossing at the seam has no earlier sample to compare with,
    // so 440 cycles show 439 crossings. That is why the tolerance is just over 1.
    EXPECT_NEAR(MeasuredHz(s, 44100), 440.0f, 1.01f);
    // 440 whole cycles: the loop's last sample leads straight back into sin(0) at its first.
    const float step = 2.0f * 3.14159265f * 440.0f / 44100.0f;
    EXPECT_NEAR(s.front(), 0.0f, 1e-6f);
    // One step before the cycle closes, the sine stands at -sin(step), about -0.063. Multiplying
    // by the peak allows for the gain that the level applied.
    EXPECT_NEAR(s.back(), -std::sin(step) * Peak(s), 0.002f);
}

TEST(SoundPresets, SequenceLengthTiesAndLoopFold) {
    // 4 steps of a quarter beat at 120 bpm: 0.5 s. The held note rings past the end and wraps.
    const Preset p = Parse(R"({"loop": true, "sequence": {"tempo": 120,
        "instruments": {"i": {"layers": [{"wave": "sine"}], "adsr": {"attack": 0, "decay": 0, "sustain": 1, "release": 0.2}}},
        "tracks": [{"instrument": "i", "notes": ". . A4 -"}]}})");
    // Both this and the size check below must stop the test, since the lines after them index into
    // the first track and its first note.
    ASSERT_TRUE(p.isSequence);
    EXPECT_FLOAT_EQ(p.length, 0.5f);
    ASSERT_EQ(p.sequence.tracks[0].notes.size(), 1u);
    // Two rests of a quarter beat each come before A4.
    EXPECT_FLOAT_EQ(p.sequence.tracks[0].notes[0].startBeat, 0.5f);
    EXPECT_FLOAT_EQ(p.sequence.tracks[0].notes[0].beats, 0.5f);  // "-" held it one more step
    const std::vector<float> s = Render(p, 8000);
    // 0.5 s at 8000 Hz: the release tail is folded into the loop and does not lengthen it.
    ASSERT_EQ(s.size(), 4000u);
    // The release tail (0.2 s past the end) sounds at the start; the middle rest stays silent.
    EXPECT_GT(Peak(std::vector<float>(s.begin(), s.begin() + 800)), 0.05f);
    // The tail covers samples 0 to 1600 and the note starts at 0.25 s, sample 2000. The range
    // checked lies between the two, with a margin at each end.
    EXPECT_LT(Peak(std::vector<float>(s.begin() + 1700, s.begin() + 1990)), 1e-6f);
}

TEST(SoundPresets, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    } cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"F#3", 184.997f}, {"Bb2", 116.541f}, {"C0", 16.352f}};
    // The expected values are equal temperament around A4: C4 is nine semitones lower, and 440 *
    // 2^(-9/12) is 261.626.
    for (const Case& c : cases) {
        float hz = 0;
        ASSERT_TRUE(NoteFrequency(c.name, hz)) << c.name;
        EXPECT_NEAR(hz, c.hz, 0.01f) << c.name;
    }
    float hz = 0;
    // Refused are a letter beyond G, a missing or non-numeric octave, a lower-case letter and an
    // empty name.
    for (const char* bad : {"H4", "A", "Ax", "C#", "c4", ""}) EXPECT_FALSE(NoteFrequency(bad, hz)) << bad;
}

TEST(SoundPresets, BrokenFilesSayWhere) {
    // `message` need only occur somewhere in the error. Line breaks inside the raw strings are
    // part of the JSON: the cases expecting "t.json:2" put the faulty part after one, so
    // rewrapping a string changes the line number it must report.
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    } cases[] = {
        {"unknown key", R"({"clips": {"A": {"length": 1,
  "layers": [{"wave": "sine", "frequency": 100, "freq": 3}]}}})", "t.json:2: clip 'A': layers[0]: unknown key 'freq'"},
        {"unknown wave", R"({"clips": {"A": {"length": 1, "layers": [{"wave": "pulse"}]}}})", "unknown wave 'pulse'"},
        {"tone without pitch", R"({"clips": {"A": {"length": 1, "layers": [{"wave": "saw"}]}}})", "needs a frequency"},
        {"points out of order", R"({"clips": {"A": {"length": 1, "layers": [{"wave": "noise",
  "envelope": [[0.5, 1], [0.2, 0]]}]}}})", "t.json:2: clip 'A': layers[0]: points must come in time order"},
        {"level out of range", R"({"clips": {"A": {"length": 1, "level": 3, "layers": [{"wave": "noise"}]}}})", "outside -60 .. 0"},
        {"layers and sequence", R"({"clips": {"A": {"length": 1, "layers": [{"wave": "noise"}],
  "sequence": {"tracks": []}}}})", "either layers or a sequence"},
        {"bad note", R"({"clips": {"A": {"sequence": {"instruments": {"i": {"layers": [{"wave": "sine"}]}},
  "tracks": [{"instrument": "i", "notes": "C4 Q9"}]}}}})", "t.json:2: clip 'A': tracks[0]: 'Q9' is not a note"},
        {"missing instrument", R"({"clips": {"A": {"sequence": {"tracks": [{"instrument": "x", "notes": "C4"}]}}}})",
         "no instrument named 'x'"},
        {"not JSON", R"({"clips": {)", "t.json:1"},
    };
    for (const Case& c : cases) {
        PresetSet set;
        std::string error;
        EXPECT_FALSE(ParsePresets(c.json, "t.json", set, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The set starts empty, so this shows that no clip from a broken file gets through.
        EXPECT_TRUE(set.presets.empty()) << c.what;
    }
}

// Deferred preset clips: a run nothing can hear knows every clip's size without synthesising it,
// and a clip that is read after all gives exactly the samples an eager render gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundPreset.h"
#include "engine/core/Content.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace engine::synth;

namespace {

// The preset file of the default content folder. Testing it beside the made-up shapes means that
// newly added presets are covered without touching this code.
std::filesystem::path ShippedFile() { return DefaultContentDir() / "audio" / "presets.json"; }

// One of each shape the synthesiser renders, beside the shipped set.
const char* const kShapes = R"({"sampleRate": 8000, "clips": {
    "OneShot": {"length": 0.31, "layers": [{"wave": "saw", "frequency": [[0, 200], [0.3, 900]], "start": 0.05,
                "envelope": [[0, 0], [0.02, 1], [0.3, 0]]}]},
    "LoopFaded": {"length": 0.5, "loop": true, "loopFade": 0.1, "layers": [{"wave": "noise", "noise": "pink",
                  "filter": {"type": "lowpass", "cutoff": 900}}, {"wave": "sine", "frequency": 97, "tremolo": {"rate": 3, "depth": 0.5}}]},
    "LoopSeam": {"length": 0.25, "loop": true, "loopFade": 0, "layers": [{"wave": "square", "frequency": 130}]},
    "Partials": {"length": 0.4, "layers": [{"wave": "partials", "partials": {"count": 5, "min": 900, "max": 3000,
                 "decay": [0.05, 0.2], "spread": 0.1}}]},
    "SequenceLoop": {"loop": true, "sequence": {"tempo": 150, "instruments": {"pad": {"layers": [{"wave": "triangle"}],
                     "adsr": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.4}}},
                     "tracks": [{"instrument": "pad", "notes": "A3 - C4+E4 . . . G3 -"}]}},
    "JingleRinging": {"sequence": {"tempo": 180, "instruments": {"bell": {"layers": [{"wave": "sine", "ratio": 2,
                      "envelope": [[0, 1], [0.6, 0]]}, {"wave": "sine", "start": 0.02}], "adsr": {"release": 0.3}}},
                      "tracks": [{"instrument": "bell", "step": 0.5, "notes": "E5 B5 - ."},
                                 {"instrument": "bell", "step": 0.5, "gain": 0.4, "notes": ". . . G#4"}]}},
    "JingleDrum": {"sequence": {"tempo": 120, "instruments": {"kick": {"layers": [{"wave": "noise",
                   "envelope": [[0, 1], [0.9, 0]]}]}},
                   "tracks": [{"instrument": "kick", "notes": "x . X ."}]}},
    "JingleSilentTail": {"sequence": {"tempo": 120, "instruments": {"short": {"layers": [{"wave": "sine",
                         "envelope": [[0, 1], [0.05, 0], [0.8, 0]]}]}},
                         "tracks": [{"instrument": "short", "notes": ". . . C5"}]}}
}})";

// A failed load is recorded with its message, but as an EXPECT it does not stop the caller, which
// then goes on with whatever the set holds.
PresetSet Load(const std::filesystem::path& file) {
    PresetSet set;
    std::string error;
    EXPECT_TRUE(LoadPresets(file, file.filename().string(), set, error)) << error;
    return set;
}

class DeferredClips : public ::testing::Test {
protected:
    // Must stay declared before shapesFile: members are initialised in order, and the next one
    // writes its file into this folder.
    testing_support::ScratchDir scratch{"deferred-clips"};
    std::filesystem::path shapesFile = scratch.Write("presets.json", kShapes);
};

TEST_F(DeferredClips, TheSizeKnownBeforeRenderingIsTheRenderedSize) {
    for (const auto& file : {ShippedFile(), shapesFile}) {
        const PresetSet set = Load(file);
        for (const auto& [name, preset] : set.presets) {
            // Equality has to be exact. A deferred clip reports this number before any samples
            // exist, and a different size after rendering would change its length under a source
            // that is playing.
            EXPECT_EQ(RenderedSize(preset, set.sampleRate), Render(preset, set.sampleRate).size()) << name;
        }
    }
    // The one-shot sequences really do run past their length, trimmed where the ringing stops.
    const PresetSet shapes = Load(shapesFile);
    const Preset& ringing = shapes.presets.at("JingleRinging");
    // 8000 is the sample rate set in kShapes, so the extra 1000 samples mean at least 0.125 s of
    // ringing after the nominal length.
    EXPECT_GT(RenderedSize(ringing, 8000), static_cast<size_t>(ringing.length * 8000) + 1000);
    const Preset& silentTail = shapes.presets.at("JingleSilentTail");
    // The note's envelope runs to 0.8 s but is at zero from 0.05 s on. The size must come out
    // below length plus 0.8 s, which shows that the silent part is not kept.
    EXPECT_LT(RenderedSize(silentTail, 8000), static_cast<size_t>((silentTail.length + 0.8f) * 8000));
}

TEST_F(DeferredClips, ReadingADeferredClipRendersWhatAnEagerOneHolds) {
    for (const auto& file : {ShippedFile(), shapesFile}) {
        ClipLibrary eager(file, file.filename().string());
        ClipLibrary deferred(file, file.filename().string());
        // Set before the first Find, since Find makes a clip once and keeps it. The other library
        // stays on its default and serves as the reference.
        deferred.setDeferRendering(true);
        for (const std::string& name : eager.PresetNames()) {
            SCOPED_TRACE(name);
            AudioClip* e = eager.Find(name);
            AudioClip* d = deferred.Find(name);
            ASSERT_TRUE(e && d);
            EXPECT_TRUE(e->rendered());
            EXPECT_FALSE(d->rendered());
            // These queries run while the clip is still unrendered, and their order matters:
            // data() further down renders it, so they have to come first.
            EXPECT_EQ(d->samples(), e->samples());
            EXPECT_EQ(d->channels(), e->channels());
            EXPECT_EQ(d->frequency(), e->frequency());
            EXPECT_FLOAT_EQ(d->length(), e->length());
            EXPECT_EQ(d->version(), e->version());
            EXPECT_FALSE(d->rendered()) << "asking for the size rendered the clip";
            EXPECT_EQ(deferred.Find(name), d);  // kept, not made again
            // data() is what triggers the rendering. The samples are compared exactly, noise
            // included, so a preset must give the same result each time it is rendered.
            EXPECT_EQ(d->data(), e->data());
            EXPECT_TRUE(d->rendered());
        }
    }
}

TEST_F(DeferredClips, GetDataAndSetDataOnADeferredClipSeeItsRenderedSamples) {
    ClipLibrary eager(shapesFile, "presets.json");
    ClipLibrary deferred(shapesFile, "presets.json");
    deferred.setDeferRendering(true);
    // A reference into the eager library's clip, valid as long as that library lives and the clip
    // is not written to.
    const std::vector<float>& expected = eager.Find("LoopFaded")->data();

    AudioClip* read = deferred.Find("LoopFaded");
    std::vector<float> slice(64);
    // Reads 64 samples from offset 1000 out of a clip that nobody has rendered yet, so GetData has
    // to render it first.
    ASSERT_TRUE(read->GetData(slice.data(), 64, 1000));
    EXPECT_EQ(slice, std::vector<float>(expected.begin() + 1000, expected.begin() + 1064));
    // Starting 10 samples before the end leaves 54 of the 64 without data. The call returns false.
    EXPECT_FALSE(read->GetData(slice.data(), 64, read->samples() - 10));  // past the end

    // Writing a few samples keeps the rest of the rendered clip around them.
    AudioClip* written = deferred.Find("OneShot");
    // Taken as a copy, because the expected result is edited below and the eager clip should keep
    // its own samples.
    std::vector<float> whole = eager.Find("OneShot")->data();
    const float ones[3] = {1.0f, 1.0f, 1.0f};
    // Samples 200 to 202 are replaced. If SetData skipped the rendering, everything around them
    // would be missing from the comparison that follows.
    ASSERT_TRUE(written->SetData(ones, 3, 200));
    std::fill(whole.begin() + 200, whole.begin() + 203, 1.0f);
    EXPECT_EQ(written->data(), whole);
    EXPECT_EQ(written->version(), 2);
}

// What the audio system does with a real engine: silent runs defer, outputs that sound do not.
class DeferredInARun : public testing_support::EngineTest {};

TEST_F(DeferredInARun, ASilentRunPlaysPresetsToTheirEndWithoutRenderingThem) {
    AudioSystem::Options o;
    // Set explicitly, and the module is added before any clip is loaded, so that the clips below
    // are made under this setting.
    o.synthesizeAll = false;
    AudioSystem* audio = engine->AddModule(std::make_unique<AudioSystem>(o));
    ASSERT_EQ(audio->output(), AudioSystem::Output::Silent);
    AudioClip* clip = AudioClip::Load("ImpactSoft");  // 0.4 s
    ASSERT_TRUE(clip);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->setClip(clip);
    source->Play();
    source->PlayOneShot(AudioClip::Load("UIClick"));
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    // Ten frames of 0.02 s at normal pitch, half of the 0.4 s clip.
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    // Now 25 frames, 0.5 s in all, which is past the end. The source can stop on time because the
    // clip's length is known without its samples.
    Frames(15);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(clip->rendered());
    // Loading by name again returns the kept clip, so this asks about the very one that was played
    // as a one-shot.
    EXPECT_FALSE(AudioClip::Load("UIClick")->rendered());
}

TEST_F(DeferredInARun, OutputsThatSoundAndSynthesizeAllRenderUpFront) {
    struct Case {
        AudioSystem::Output output;
        bool synthesizeAll;
        bool rendered;
    } cases[] = {
        {AudioSystem::Output::Silent, false, false},
        {AudioSystem::Output::Silent, true, true},
        {AudioSystem::Output::Loopback, false, true},
    };
    // The silent cases come first in the table, so they have been checked by the time a machine
    // without a loopback device skips the rest.
    for (const Case& c : cases) {
        AudioSystem::Options o;
        o.output = c.output;
        o.synthesizeAll = c.synthesizeAll;
        // A separate system for each case, destroyed at the end of the turn. The clip is taken
        // from its own library, so no clip made under another case's settings is reused.
        AudioSystem audio(o);
        // The system may end up with another output than the one asked for. The expected value
        // would then not apply, so the test is skipped and not failed.
        if (audio.output() != c.output) GTEST_SKIP() << "no loopback device here";
        AudioClip* clip = audio.clips().Find("Win");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->rendered(), c.rendered) << static_cast<int>(c.output) << " " << c.synthesizeAll;
    }
}

}  // namespace

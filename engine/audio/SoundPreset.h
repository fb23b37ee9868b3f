#pragma once
// Sound presets: the text recipes in content/audio/presets.json that the game's clips are
// synthesised from at start-up. A preset is either a stack of layers (an engine note, a burst of
// filtered noise, a click) or a sequence (notes of a few instruments on a beat grid: jingles and
// the music loop). The file format is described in content/audio/README.md.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine::synth {

// A value over time: piecewise linear between (time s, value) points, held outside them.
// Frequencies and cutoffs interpolate geometrically, which is how a pitch sweep sounds even.
struct Curve {
    std::vector<std::pair<float, float>> points;
    bool geometric = false;

    bool empty() const { return points.empty(); }
    bool constant() const { return points.size() <= 1; }
    float Evaluate(float t) const;
    float endTime() const { return points.empty() ? 0.0f : points.back().first; }
};

enum class Wave { Sine, Square, Saw, Triangle, Harmonics, Noise, Partials };
enum class NoiseColor { White, Pink, Brown };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Filter {
    FilterType type = FilterType::None;
    Curve cutoff;   // Hz
    float q = 0.707f;
};

// A periodic wobble: rate in Hz; depth in its own unit (see the field using it).
struct Modulation {
    float rate = 0.0f;
    float depth = 0.0f;
};

// Decaying sine partials at random frequencies: glass, bells, tinkles.
struct PartialSet {
    int count = 8;
    float minHz = 1500.0f, maxHz = 8000.0f;
    float minDecay = 0.05f, maxDecay = 0.4f;  // seconds to fall by 1/e
    float spread = 0.0f;                      // seconds over which the partials start
};

struct Layer {
    Wave wave = Wave::Sine;
    Curve frequency;               // Hz (ignored when ratio > 0)
    float ratio = 0.0f;            // in an instrument: a multiple of the note's frequency
    std::vector<float> harmonics;  // Harmonics: amplitude of harmonic 1, 2, 3, ...
    float pulseWidth = 0.5f;       // Square: duty cycle
    NoiseColor noise = NoiseColor::White;
    PartialSet partials;
    float gain = 1.0f;
    Curve envelope;                // amplitude over time; empty = 1 throughout
    float start = 0.0f;            // seconds after the clip or note start
    Modulation tremolo;            // depth 0..1 of amplitude dip
    Modulation vibrato;            // depth in semitones
    Modulation wobble;             // random pitch drift: depth in semitones, rate of new targets
    Filter filter;
    float drive = 0.0f;            // soft saturation, 0 = clean
};

// Attack, decay, sustain level and release of a note in a sequence.
struct Adsr {
    bool set = false;
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
};

struct Instrument {
    std::vector<Layer> layers;
    Adsr adsr;
    float gain = 1.0f;
};

struct NoteEvent {
    float startBeat = 0.0f;
    float beats = 0.0f;
    float gain = 1.0f;
    std::vector<float> frequencies;  // one per chord note; 0 for a drum hit
};

struct Track {
    std::string instrument;
    float gain = 1.0f;
    float lengthBeats = 0.0f;  // pattern length times repeats, offset included
    std::vector<NoteEvent> notes;
};

struct Sequence {
    float tempo = 100.0f;  // beats per minute
    std::map<std::string, Instrument, std::less<>> instruments;
    std::vector<Track> tracks;
};

struct Preset {
    std::string name;
    float length = 1.0f;      // seconds (sequences: from the tracks)
    bool loop = false;
    float loopFade = 0.05f;   // seconds of cross-fade that hide a layered loop's seam
    float level = -18.0f;     // loudest 50 ms of the clip, RMS in dBFS
    uint32_t seed = 0;
    std::vector<Layer> layers;
    bool isSequence = false;
    Sequence sequence;
};

struct PresetSet {
    int sampleRate = 44100;
    std::map<std::string, Preset, std::less<>> presets;
};

// Reads and checks a presets file. On a problem returns false with "file:line: what" in error
// and leaves `out` empty.
bool LoadPresets(const std::filesystem::path& file, const std::string& displayName, PresetSet& out,
                 std::string& error);
bool ParsePresets(const std::string& text, const std::string& displayName, PresetSet& out, std::string& error);

// Synthesises a preset as mono samples at the given rate. Deterministic: the same preset and
// rate always give the same samples.
std::vector<float> Render(const Preset& preset, int sampleRate);
// Render(preset, sampleRate).size(), found without rendering the clip: layered clips and loops
// have their length; a one-shot sequence renders only the notes that ring past its end.
size_t RenderedSize(const Preset& preset, int sampleRate);

// Note name ("C4", "F#3", "Bb2") to Hz; false if it is not one.
bool NoteFrequency(const std::string& name, float& hz);

}  // namespace engine::synth

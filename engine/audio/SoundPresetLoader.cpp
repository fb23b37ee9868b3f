// Reading content/audio/presets.json. Strict like the scene loader: an unknown key, a value out of
// range or a note that is not one stops the load with the file, the line and the clip named.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include "engine/audio/SoundPreset.h"
#include "engine/data/JsonSource.h"
#include "engine/data/TextFile.h"

namespace engine::synth {

namespace {

// Carries a finished message from Fail, however deep in the reading, up to ReadSource, which turns
// it into a false return and an error string.
class PresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 32-bit FNV-1a hash. It gives a clip its default seed, and unlike std::hash it is the same on
// every platform, so a preset keeps its noise from run to run.
uint32_t NameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Walks the parsed JSON and builds the preset structures, checking each value as it is read.
// Methods return only on valid input, since Fail throws on the first problem. The non-const ones
// also keep the where path up to date for messages.
class Reader {
public:
    // Only a reference is kept, so the source must outlive the reader.
    explicit Reader(const JsonSource& source) : source_(source) {}

    // Names the part being read. Fail copies it into the message before throwing, so it need not
    // be restored when an exception passes through.
    std::string where;  // "clip 'X': layers[1]"

    // Puts the source position first, then the path if there is one, then the message, as in "clip
    // 'horn': layers[1]: expected a number" after the position.
    [[noreturn]] void Fail(const Json& at, const std::string& message) const {
        std::string out = source_.Where(at) + ": ";
        if (!where.empty()) out += where + ": ";
        throw PresetError(out + message);
    }

    // Called before an object's fields are read: it proves that v is an object and catches
    // misspelt keys, which would otherwise silently leave a default in place.
    void Keys(const Json& v, std::initializer_list<const char*> allowed) const {
        if (!v.is_object()) Fail(v, "expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) {
                std::string names;
                for (const char* k : allowed) names += (names.empty() ? "" : ", ") + std::string(k);
                Fail(it.value(), "unknown key '" + Excerpt(it.key()) + "' (known: " + names + ")");
            }
        }
    }

    // Both limits are allowed values. Callers that need a whole number cast the result, which cuts
    // off the fraction: a count of 8.9 becomes 8.
    float Number(const Json& v, float lo, float hi) const {
        if (!v.is_number()) Fail(v, "expected a number");
        const float f = v.get<float>();
        // The finite check is needed because NaN compares false with both limits and would pass
        // them.
        if (!std::isfinite(f) || f < lo || f > hi) {
            std::ostringstream s;
            s << "value " << f << " is outside " << lo << " .. " << hi;
            Fail(v, s.str());
        }
        return f;
    }

    bool Bool(const Json& v) const {
        if (!v.is_boolean()) Fail(v, "expected true or false");
        return v.get<bool>();
    }

    std::string String(const Json& v) const {
        if (!v.is_string()) Fail(v, "expected a string");
        return v.get<std::string>();
    }

    // A number, or [[time, value], ...] with rising times.
    Curve ReadCurve(const Json& v, bool geometric, float lo, float hi) const {
        // The limits lo and hi apply to the values, not the times. Geometric curves need lo above
        // zero, since a ratio between points has no meaning at zero; the callers pass 0.1 and 10
        // Hz.
        Curve c;
        c.geometric = geometric;
        if (v.is_number()) {
            // A plain number becomes a single point at time 0, which Curve holds for the whole
            // duration.
            c.points.emplace_back(0.0f, Number(v, lo, hi));
            return c;
        }
        if (!v.is_array() || v.empty()) Fail(v, "expected a number or a list of [time, value] points");
        // Below the smallest allowed time of 0, so the first point passes the order check.
        float lastT = -1.0f;
        for (const Json& p : v) {
            if (!p.is_array() || p.size() != 2) Fail(p, "expected a [time, value] point");
            const float t = Number(p[0], 0.0f, 600.0f);
            // Equal times are accepted, so [[0.5, 1], [0.5, 0]] is a valid pair of points.
            if (t < lastT) Fail(p, "points must come in time order");
            lastT = t;
            c.points.emplace_back(t, Number(p[1], lo, hi));
        }
        return c;
    }

    // Rate and depth are both optional and stay 0 when left out. The caller gives the depth limit
    // because its unit differs: 1 for tremolo, a share of the amplitude, and 24 semitones for
    // vibrato and wobble.
    Modulation ReadModulation(const Json& v, float maxDepth) const {
        Keys(v, {"rate", "depth"});
        Modulation m;
        if (v.contains("rate")) m.rate = Number(v["rate"], 0.0f, 200.0f);
        if (v.contains("depth")) m.depth = Number(v["depth"], 0.0f, maxDepth);
        return m;
    }

    // Type and cutoff are required once a filter is given, while q keeps its default. Leaving out
    // the whole filter is how a layer gets FilterType::None.
    Filter ReadFilter(const Json& v) const {
        Keys(v, {"type", "cutoff", "q"});
        Filter f;
        if (!v.contains("type")) Fail(v, "a filter needs a type (lowpass, highpass or bandpass)");
        const std::string type = String(v["type"]);
        if (type == "lowpass") f.type = FilterType::Lowpass;
        else if (type == "highpass") f.type = FilterType::Highpass;
        else if (type == "bandpass") f.type = FilterType::Bandpass;
        else Fail(v["type"], "unknown filter type '" + Excerpt(type) + "' (lowpass, highpass or bandpass)");
        if (!v.contains("cutoff")) Fail(v, "a filter needs a cutoff in Hz");
        f.cutoff = ReadCurve(v["cutoff"], true, 10.0f, 24000.0f);
        if (v.contains("q")) f.q = Number(v["q"], 0.1f, 40.0f);
        return f;
    }

    PartialSet ReadPartials(const Json& v) const {
        Keys(v, {"count", "min", "max", "decay", "spread"});
        PartialSet p;
        if (v.contains("count")) p.count = static_cast<int>(Number(v["count"], 1, 200));
        if (v.contains("min")) p.minHz = Number(v["min"], 20, 20000);
        if (v.contains("max")) p.maxHz = Number(v["max"], 20, 20000);
        // Checked after both are read, so a single given value is held against the other's
        // default: min 9000 alone fails, because max is still 8000.
        if (p.maxHz < p.minHz) Fail(v, "max is below min");
        if (v.contains("decay")) {
            const Json& d = v["decay"];
            if (!d.is_array() || d.size() != 2) Fail(d, "expected [shortest, longest] decay in seconds");
            p.minDecay = Number(d[0], 0.001f, 20.0f);
            // Using the shortest decay as the lower limit enforces the order: [0.5, 0.2] fails
            // because 0.2 is outside 0.5 .. 20.
            p.maxDecay = Number(d[1], p.minDecay, 20.0f);
        }
        if (v.contains("spread")) p.spread = Number(v["spread"], 0.0f, 30.0f);
        return p;
    }

    // Reads one layer for a clip or an instrument; the two differ only in where a pitch may come
    // from. Keys that the chosen wave has no need of are still read and checked.
    Layer ReadLayer(const Json& v, bool inInstrument) const {
        Keys(v, {"wave", "frequency", "ratio", "harmonics", "pulseWidth", "noise", "partials", "gain", "envelope",
                 "start", "tremolo", "vibrato", "wobble", "filter", "drive"});
        Layer l;
        if (!v.contains("wave")) Fail(v, "a layer needs a wave");
        const std::string wave = String(v["wave"]);
        static const std::pair<const char*, Wave> kWaves[] = {
            {"sine", Wave::Sine},           {"square", Wave::Square}, {"saw", Wave::Saw},
            {"triangle", Wave::Triangle},   {"harmonics", Wave::Harmonics}, {"noise", Wave::Noise},
            {"partials", Wave::Partials}};
        bool found = false;
        for (const auto& [name, w] : kWaves) {
            if (wave == name) l.wave = w, found = true;
        }
        if (!found) Fail(v["wave"], "unknown wave '" + Excerpt(wave) + "' (sine, square, saw, triangle, harmonics, noise, partials)");
        // Noise and partials have no single pitch, so they may go without a frequency or ratio.
        const bool tonal = l.wave != Wave::Noise && l.wave != Wave::Partials;
        if (v.contains("frequency")) l.frequency = ReadCurve(v["frequency"], true, 0.1f, 22000.0f);
        if (v.contains("ratio")) l.ratio = Number(v["ratio"], 0.01f, 64.0f);
        // A ratio of 0 means none was given, which is unambiguous because the smallest ratio the
        // file may hold is 0.01.
        if (tonal && l.frequency.empty() && l.ratio == 0.0f) {
            if (!inInstrument) Fail(v, "a " + wave + " layer needs a frequency");
            l.ratio = 1.0f;  // plays the note
        }
        if (v.contains("harmonics")) {
            const Json& h = v["harmonics"];
            if (!h.is_array() || h.empty()) Fail(h, "expected a list of harmonic amplitudes");
            // Negative amplitudes are allowed and turn that harmonic upside down.
            for (const Json& a : h) l.harmonics.push_back(Number(a, -4.0f, 4.0f));
        }
        if (l.wave == Wave::Harmonics && l.harmonics.empty()) Fail(v, "a harmonics layer needs \"harmonics\"");
        if (v.contains("pulseWidth")) l.pulseWidth = Number(v["pulseWidth"], 0.05f, 0.95f);
        if (v.contains("noise")) {
            const std::string n = String(v["noise"]);
            if (n == "white") l.noise = NoiseColor::White;
            else if (n == "pink") l.noise = NoiseColor::Pink;
            else if (n == "brown") l.noise = NoiseColor::Brown;
            else Fail(v["noise"], "unknown noise '" + Excerpt(n) + "' (white, pink or brown)");
        }
        if (v.contains("partials")) l.partials = ReadPartials(v["partials"]);
        if (v.contains("gain")) l.gain = Number(v["gain"], 0.0f, 16.0f);
        // Read as linear because an envelope may reach 0, which geometric interpolation cannot.
        if (v.contains("envelope")) l.envelope = ReadCurve(v["envelope"], false, 0.0f, 16.0f);
        if (v.contains("start")) l.start = Number(v["start"], 0.0f, 600.0f);
        if (v.contains("tremolo")) l.tremolo = ReadModulation(v["tremolo"], 1.0f);
        if (v.contains("vibrato")) l.vibrato = ReadModulation(v["vibrato"], 24.0f);
        if (v.contains("wobble")) l.wobble = ReadModulation(v["wobble"], 24.0f);
        if (v.contains("filter")) l.filter = ReadFilter(v["filter"]);
        if (v.contains("drive")) l.drive = Number(v["drive"], 0.0f, 50.0f);
        return l;
    }

    std::vector<Layer> ReadLayers(const Json& v, bool inInstrument) {
        if (!v.is_array() || v.empty()) Fail(v, "expected a list of layers");
        std::vector<Layer> out;
        // Kept so that each index is added to the caller's path rather than to the previous
        // layer's, and so the path can be put back afterwards.
        const std::string outer = where;
        for (size_t i = 0; i < v.size(); ++i) {
            where = outer + (outer.empty() ? "" : ": ") + "layers[" + std::to_string(i) + "]";
            out.push_back(ReadLayer(v[i], inInstrument));
        }
        where = outer;
        return out;
    }

    // Layers are required. They are read with inInstrument set, so a tonal layer without a pitch
    // follows the note being played.
    Instrument ReadInstrument(const Json& v) {
        Keys(v, {"layers", "adsr", "gain"});
        Instrument ins;
        if (!v.contains("layers")) Fail(v, "an instrument needs layers");
        ins.layers = ReadLayers(v["layers"], true);
        if (v.contains("gain")) ins.gain = Number(v["gain"], 0.0f, 16.0f);
        if (v.contains("adsr")) {
            const Json& a = v["adsr"];
            Keys(a, {"attack", "decay", "sustain", "release"});
            // Set as soon as the key is present, so an empty adsr object still turns the envelope
            // on with its default times.
            ins.adsr.set = true;
            if (a.contains("attack")) ins.adsr.attack = Number(a["attack"], 0.0f, 30.0f);
            if (a.contains("decay")) ins.adsr.decay = Number(a["decay"], 0.0f, 30.0f);
            if (a.contains("sustain")) ins.adsr.sustain = Number(a["sustain"], 0.0f, 1.0f);
            if (a.contains("release")) ins.adsr.release = Number(a["release"], 0.0f, 30.0f);
        }
        return ins;
    }

    // Tokens on a grid of `step` beats: a note or chord ("C4", "C4+E4+G4"), "x"/"X" (a drum hit,
    // X accented), "." (rest), "-" (hold the previous note one more step), "|" (bar line, ignored).
    void ReadNotes(const Json& v, float step, float offset, int repeat, Track& track) const {
        std::string text;
        if (v.is_string()) {
            text = v.get<std::string>();
        } else if (v.is_array()) {
            // The space keeps the last token of one string from joining the first token of the
            // next.
            for (const Json& part : v) text += " " + String(part);
        } else {
            Fail(v, "expected the notes as a string or a list of strings");
        }
        std::vector<std::string> tokens;
        std::istringstream in(text);
        for (std::string t; in >> t;) {
            // Bar lines are dropped before counting, so they take up no time on the grid.
            if (t != "|") tokens.push_back(t);
        }
        if (tokens.empty()) Fail(v, "no notes");
        // Rests and holds count as steps too: "C4 - . x" at a step of 0.25 is one beat long.
        const float patternBeats = step * static_cast<float>(tokens.size());
        for (int r = 0; r < repeat; ++r) {
            // Starts empty in each repeat, so a "-" at the head of the pattern does not lengthen
            // the last note of the repeat before.
            NoteEvent* last = nullptr;
            for (size_t i = 0; i < tokens.size(); ++i) {
                const std::string& t = tokens[i];
                // Worked out from the indices rather than summed up, so rounding does not build
                // up. With offset 1, a one-beat pattern and step 0.25, token 2 of the second
                // repeat starts at 1 + 1 + 0.5 = 2.5.
                const float beat = offset + static_cast<float>(r) * patternBeats + static_cast<float>(i) * step;
                if (t == ".") {
                    last = nullptr;
                } else if (t == "-") {
                    // With no note to hold, after a rest or at the start, "-" acts as a rest.
                    if (last) last->beats += step;
                } else {
                    NoteEvent e;
                    e.startBeat = beat;
                    e.beats = step;
                    if (t == "x" || t == "X") {
                        // A drum hit has no pitch, but the entry is still needed because the list
                        // has one frequency per sounding note.
                        e.frequencies.push_back(0.0f);
                        e.gain = t == "X" ? 1.0f : 0.6f;
                    } else {
                        std::istringstream chord(t);
                        for (std::string n; std::getline(chord, n, '+');) {
                            float hz = 0;
                            if (!NoteFrequency(n, hz)) Fail(v, "'" + Excerpt(n) + "' is not a note (like C4, F#3, Bb2), x, ., - or |");
                            e.frequencies.push_back(hz);
                        }
                    }
                    track.notes.push_back(e);
                    // Adding a note may move the vector's storage, so the pointer is taken afresh
                    // after each push_back.
                    last = &track.notes.back();
                }
            }
        }
        // Counts trailing rests, which lets a track be padded to a full bar. Offset 1 and two
        // repeats of a one-beat pattern give 3 beats.
        track.lengthBeats = offset + patternBeats * static_cast<float>(repeat);
    }

    // Instruments are read before tracks, whatever their order in the file, so that a track's
    // instrument name can be checked at once.
    Sequence ReadSequence(const Json& v, const std::map<std::string, Instrument, std::less<>>& shared) {
        Keys(v, {"tempo", "instruments", "tracks"});
        Sequence s;
        // Each sequence works on its own copy, so an instrument it defines under a shared name
        // replaces the shared one for this clip only.
        s.instruments = shared;
        const std::string outer = where;
        if (v.contains("tempo")) s.tempo = Number(v["tempo"], 20.0f, 400.0f);
        if (v.contains("instruments")) {
            const Json& ins = v["instruments"];
            if (!ins.is_object()) Fail(ins, "expected an object of instruments by name");
            for (auto it = ins.begin(); it != ins.end(); ++it) {
                where = outer + ": instrument '" + Excerpt(it.key()) + "'";
                s.instruments[it.key()] = ReadInstrument(it.value());
            }
            where = outer;
        }
        if (!v.contains("tracks") || !v["tracks"].is_array() || v["tracks"].empty()) Fail(v, "a sequence needs tracks");
        const Json& tracks = v["tracks"];
        for (size_t i = 0; i < tracks.size(); ++i) {
            const Json& t = tracks[i];
            where = outer + ": tracks[" + std::to_string(i) + "]";
            Keys(t, {"instrument", "gain", "step", "repeat", "offset", "notes"});
            Track track;
            if (!t.contains("instrument")) Fail(t, "a track needs an instrument");
            track.instrument = String(t["instrument"]);
            if (!s.instruments.count(track.instrument)) Fail(t["instrument"], "no instrument named '" + Excerpt(track.instrument) + "'");
            if (t.contains("gain")) track.gain = Number(t["gain"], 0.0f, 16.0f);
            // Four steps to the beat unless the track says otherwise.
            const float step = t.contains("step") ? Number(t["step"], 0.0625f, 64.0f) : 0.25f;
            const int repeat = t.contains("repeat") ? static_cast<int>(Number(t["repeat"], 1, 256)) : 1;
            const float offset = t.contains("offset") ? Number(t["offset"], 0.0f, 1024.0f) : 0.0f;
            if (!t.contains("notes")) Fail(t, "a track needs notes");
            ReadNotes(t["notes"], step, offset, repeat, track);
            s.tracks.push_back(std::move(track));
        }
        where = outer;
        return s;
    }

    // Reads one clip, whose length is given for layers but calculated for a sequence. The path in
    // where is cleared at the end, so a later message does not name this clip.
    Preset ReadPreset(const std::string& name, const Json& v,
                      const std::map<std::string, Instrument, std::less<>>& shared) {
        where = "clip '" + Excerpt(name) + "'";
        Keys(v, {"length", "loop", "loopFade", "level", "seed", "layers", "sequence"});
        Preset p;
        p.name = name;
        // The default comes from the name, so clips with different names normally get different
        // noise; a seed in the file overrides it.
        p.seed = NameHash(name);
        if (v.contains("loop")) p.loop = Bool(v["loop"]);
        if (v.contains("loopFade")) p.loopFade = Number(v["loopFade"], 0.0f, 2.0f);
        if (v.contains("level")) p.level = Number(v["level"], -60.0f, 0.0f);
        // The upper limit is below 2^32, so the cast fits. The value passes through a float, which
        // holds whole numbers exactly only up to 16777216.
        if (v.contains("seed")) p.seed = static_cast<uint32_t>(Number(v["seed"], 0, 4.0e9f));
        const bool hasLayers = v.contains("layers"), hasSequence = v.contains("sequence");
        // Equal flags mean that both or neither were given, and either case is refused.
        if (hasLayers == hasSequence) Fail(v, "a clip has either layers or a sequence");
        if (hasLayers) {
            if (!v.contains("length")) Fail(v, "a layered clip needs a length in seconds");
            p.length = Number(v["length"], 0.001f, 120.0f);
            p.layers = ReadLayers(v["layers"], false);
        } else {
            if (v.contains("length")) Fail(v["length"], "a sequence's length comes from its tracks");
            p.isSequence = true;
            p.sequence = ReadSequence(v["sequence"], shared);
            float beats = 0;
            for (const Track& t : p.sequence.tracks) beats = std::max(beats, t.lengthBeats);
            // The longest track sets the length, and 60 / tempo is the seconds per beat: 8 beats
            // at tempo 120 last 4 s.
            p.length = beats * 60.0f / p.sequence.tempo;
            if (p.length > 120.0f) Fail(v["sequence"], "a sequence may last at most 120 s");
        }
        // This also covers a default fade: a loop that does not set loopFade has 0.05 s and so
        // must be at least 0.1 s long.
        if (p.loop && p.loopFade * 2 > p.length) Fail(v, "the loop fade must be under half the length");
        where.clear();
        return p;
    }

    // Reads the shared instruments before the clips, because each sequence copies them. The clips
    // key must be present, but its object may be empty. Without a sampleRate the default of
    // PresetSet remains.
    void ReadFile(PresetSet& out) {
        const Json& root = source_.root();
        Keys(root, {"sampleRate", "instruments", "clips"});
        if (root.contains("sampleRate")) out.sampleRate = static_cast<int>(Number(root["sampleRate"], 8000, 96000));
        std::map<std::string, Instrument, std::less<>> shared;
        if (root.contains("instruments")) {
            const Json& ins = root["instruments"];
            if (!ins.is_object()) Fail(ins, "expected an object of instruments by name");
            for (auto it = ins.begin(); it != ins.end(); ++it) {
                where = "instrument '" + Excerpt(it.key()) + "'";
                shared[it.key()] = ReadInstrument(it.value());
            }
            where.clear();
        }
        if (!root.contains("clips") || !root["clips"].is_object()) Fail(root, "expected \"clips\": {name: preset, ...}");
        const Json& clips = root["clips"];
        for (auto it = clips.begin(); it != clips.end(); ++it) out.presets[it.key()] = ReadPreset(it.key(), it.value(), shared);
    }

private:
    const JsonSource& source_;
};

// The exception stops here, so callers see only a bool and a message.
bool ReadSource(const JsonSource& source, PresetSet& out, std::string& error) {
    // Filled separately and moved to out only on success, so a failure halfway through does not
    // leave some of the clips behind.
    PresetSet set;
    try {
        Reader reader(source);
        reader.ReadFile(set);
    } catch (const PresetError& e) {
        error = e.what();
        out = PresetSet{};
        return false;
    }
    out = std::move(set);
    return true;
}

}  // namespace

// Accepts an upper-case letter, an optional # or b, and an octave from 0 to 9. On failure hz is
// left untouched.
bool NoteFrequency(const std::string& name, float& hz) {
    // Semitones above C, because octave numbers change at C and not at A.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    // May step outside 0 .. 11, and the sum below carries it into the next octave: Cb4 comes out
    // as B3, and B#3 as C4.
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    // Catches a name such as "C#", which is long enough but has no octave.
    if (i >= name.size()) return false;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        octave = octave * 10 + (name[i] - '0');
    }
    if (octave > 9) return false;
    // MIDI note numbers: C4 is 12 * 5 + 0 = 60 and A4 is 69, the 440 Hz reference. Each 12 steps
    // double the frequency, so C4 is about 261.6 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    hz = 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
    return true;
}

// Reads presets from text in memory, with the same checks as a file. The name given is used for
// messages only.
bool ParsePresets(const std::string& text, const std::string& displayName, PresetSet& out, std::string& error) {
    JsonSource source;
    if (!source.Parse(text, displayName, error)) return false;
    return ReadSource(source, out, error);
}

bool LoadPresets(const std::filesystem::path& file, const std::string& displayName, PresetSet& out,
                 std::string& error) {
    // Lives on this stack frame until ReadSource returns, which the reader's reference to it
    // requires.
    JsonSource source;
    if (!source.Load(file, displayName, error)) return false;
    return ReadSource(source, out, error);
}

}  // namespace engine::synth

// The synthesiser: turns a preset into samples. Each layer is an oscillator (or noise, or a cloud
// of decaying partials) run through its filter, saturation and amplitude envelope and mixed in;
// a sequence renders every note of its tracks with the track's instrument. Loops are made
// seamless (layered clips snap their steady frequencies to whole cycles and cross-fade the seam;
// sequences fold the ringing tail back onto the start), and every clip is scaled to its level.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/SoundPreset.h"
#include "engine/audio/SynthDsp.h"

namespace engine::synth {

float Curve::Evaluate(float t) const {
    if (points.empty()) return 1.0f;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    auto it = std::upper_bound(points.begin(), points.end(), t,
                               [](float x, const std::pair<float, float>& p) { return x < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const float span = b.first - a.first;
    const float w = span > 0 ? (t - a.first) / span : 1.0f;
    if (geometric && a.second > 0 && b.second > 0) return a.second * std::pow(b.second / a.second, w);
    return a.second + (b.second - a.second) * w;
}

namespace {

constexpr int kControlBlock = 32;  // samples between updates of swept filter coefficients

// Reads a curve at rising times without searching from the start each sample.
class CurveCursor {
public:
    explicit CurveCursor(const Curve& c) : c_(c) {}
    float At(float t) {
        const auto& p = c_.points;
        if (p.empty()) return 1.0f;
        if (p.size() == 1 || t <= p.front().first) return p.front().second;
        if (t >= p.back().first) return p.back().second;
        while (p[i_ + 1].first <= t) ++i_, ready_ = false;
        if (!ready_) {
            const auto& a = p[i_];
            const auto& b = p[i_ + 1];
            t0_ = a.first;
            v0_ = a.second;
            invSpan_ = 1.0f / (b.first - a.first);
            geometric_ = c_.geometric && a.second > 0 && b.second > 0;
            delta_ = geometric_ ? std::log2(b.second / a.second) : b.second - a.second;
            ready_ = true;
        }
        const float w = (t - t0_) * invSpan_;
        return geometric_ ? v0_ * std::exp2(delta_ * w) : v0_ + delta_ * w;
    }

private:
    const Curve& c_;
    size_t i_ = 0;
    bool ready_ = false;
    bool geometric_ = false;
    float t0_ = 0, v0_ = 0, invSpan_ = 0, delta_ = 0;
};

float SnapToCycles(float hz, float length) {
    const float cycles = std::max(1.0f, std::round(hz * length));
    return cycles / length;
}

// A loop repeats exactly when every steady frequency completes whole cycles in its length.
Layer SnappedForLoop(Layer l, float length) {
    if (l.frequency.constant() && !l.frequency.empty()) l.frequency.points[0].second = SnapToCycles(l.frequency.points[0].second, length);
    if (l.tremolo.rate > 0) l.tremolo.rate = SnapToCycles(l.tremolo.rate, length);
    if (l.vibrato.rate > 0) l.vibrato.rate = SnapToCycles(l.vibrato.rate, length);
    return l;
}

// The layer's raw signal, before filter and envelope.
void Oscillate(const Layer& l, float noteHz, float sr, Rng& rng, std::vector<float>& raw) {
    const int n = static_cast<int>(raw.size());
    const double invSr = 1.0 / sr;
    if (l.wave == Wave::Noise) {
        PinkNoise pink;
        BrownNoise brown;
        for (int i = 0; i < n; ++i) {
            const float w = rng.Bipolar();
            raw[i] = l.noise == NoiseColor::White ? w : (l.noise == NoiseColor::Pink ? pink.Next(w) : brown.Next(w));
        }
        return;
    }
    if (l.wave == Wave::Partials) {
        const PartialSet& ps = l.partials;
        const float norm = 1.0f / std::sqrt(static_cast<float>(ps.count));
        for (int k = 0; k < ps.count; ++k) {
            const float hz = ps.minHz * std::pow(ps.maxHz / ps.minHz, rng.Uniform01());
            const float amp = rng.Uniform(0.3f, 1.0f) * norm;
            const float decay = rng.Uniform(ps.minDecay, ps.maxDecay);
            const int begin = static_cast<int>(rng.Uniform01() * ps.spread * sr);
            const int end = std::min(n, begin + static_cast<int>(decay * 9.2f * sr));  // down to 1e-4
            const double inc = hz * invSr;
            const float fall = std::exp(-1.0f / (decay * sr));
            float g = amp;
            for (int i = begin; i < end; ++i) {
                raw[i] += g * SinTurns(inc * (i - begin));
                g *= fall;
            }
        }
        return;
    }
    // Phase increment per sample: one value for a steady note, else one per sample.
    const bool steady = (l.ratio > 0 || l.frequency.constant()) && l.vibrato.depth == 0 && l.wobble.depth == 0;
    const double steadyHz = l.ratio > 0 ? noteHz * l.ratio : l.frequency.Evaluate(0.0f);
    const double steadyInc = std::min(steadyHz * invSr, 0.49);
    std::vector<double> incs;
    if (!steady) {
        incs.resize(static_cast<size_t>(n));
        CurveCursor freq(l.frequency);
        Drift drift(rng, l.wobble.rate, sr);
        const double vib = l.vibrato.rate * invSr;
        for (int i = 0; i < n; ++i) {
            double hz = l.ratio > 0 ? steadyHz : freq.At(static_cast<float>(i * invSr));
            float semis = 0.0f;
            if (l.vibrato.depth > 0) semis += l.vibrato.depth * SinTurns(vib * i);
            if (l.wobble.depth > 0) semis += l.wobble.depth * drift.Next();
            if (semis != 0.0f) hz *= std::exp2(semis / 12.0f);
            incs[i] = std::min(hz * invSr, 0.49);
        }
    }
    auto incAt = [&](int i) { return steady ? steadyInc : incs[static_cast<size_t>(i)]; };
    const double nyquistTurns = 0.45;  // harmonics above 0.45 of the sample rate are left out
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double inc = incAt(i);
        float v = 0.0f;
        switch (l.wave) {
        case Wave::Sine: v = SinTurns(phase); break;
        case Wave::Square: v = Square(phase, inc, l.pulseWidth); break;
        case Wave::Saw: v = Saw(phase, inc); break;
        case Wave::Triangle: v = Triangle(phase); break;
        case Wave::Harmonics: {
            // sin(k x) by the Chebyshev recurrence: one sine and one cosine per sample.
            const double s1 = SinTurns(phase), c2 = 2.0 * CosTurns(phase);
            double prev = 0.0, cur = s1, sum = 0.0;
            for (size_t k = 0; k < l.harmonics.size(); ++k) {
                if (inc * static_cast<double>(k + 1) > nyquistTurns) break;
                sum += l.harmonics[k] * cur;
                const double next = c2 * cur - prev;
                prev = cur;
                cur = next;
            }
            v = static_cast<float>(sum);
            break;
        }
        default: break;
        }
        raw[i] = v;
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
    }
}

// Renders a layer of `n` samples and adds it into `out` (which has room for n samples).
void RenderLayer(const Layer& l, float noteHz, int n, float sr, Rng& rng, float* out) {
    if (n <= 0) return;
    std::vector<float> raw(static_cast<size_t>(n), 0.0f);
    Oscillate(l, noteHz, sr, rng, raw);

    if (l.filter.type != FilterType::None) {
        const Biquad::Kind kind = l.filter.type == FilterType::Lowpass    ? Biquad::Kind::Lowpass
                                  : l.filter.type == FilterType::Highpass ? Biquad::Kind::Highpass
                                                                          : Biquad::Kind::Bandpass;
        Biquad filter;
        CurveCursor cutoff(l.filter.cutoff);
        filter.Set(kind, cutoff.At(0.0f), l.filter.q, sr);
        const bool swept = !l.filter.cutoff.constant();
        for (int i = 0; i < n; ++i) {
            if (swept && i % kControlBlock == 0) filter.Set(kind, cutoff.At(static_cast<float>(i) / sr), l.filter.q, sr);
            raw[i] = filter.Process(raw[i]);
        }
    }
    if (l.drive > 0) {
        const float norm = 1.0f / std::tanh(l.drive);
        for (float& v : raw) v = std::tanh(l.drive * v) * norm;
    }
    CurveCursor envelope(l.envelope);
    const bool shaped = !l.envelope.empty();
    const double trem = l.tremolo.rate / sr;
    const float invSr = 1.0f / sr;
    for (int i = 0; i < n; ++i) {
        float amp = l.gain;
        if (shaped) amp *= envelope.At(static_cast<float>(i) * invSr);
        if (l.tremolo.depth > 0) amp *= 1.0f - l.tremolo.depth * (0.5f - 0.5f * CosTurns(trem * i));
        out[i] += raw[i] * amp;
    }
}

float AdsrAt(const Adsr& a, float t, float noteLength) {
    auto held = [&](float x) {
        if (x < a.attack) return a.attack > 0 ? x / a.attack : 1.0f;
        x -= a.attack;
        if (x < a.decay) return 1.0f + (a.sustain - 1.0f) * (x / a.decay);
        return a.sustain;
    };
    if (t < noteLength) return held(t);
    const float atOff = held(noteLength);
    const float r = t - noteLength;
    return a.release > 0 && r < a.release ? atOff * (1.0f - r / a.release) : 0.0f;
}

// Where a layer of a note starts and how many samples it runs, for a note held `seconds`.
struct LayerSpan {
    int begin;
    int n;
};
LayerSpan SpanOf(const Instrument& ins, const Layer& l, float seconds, float sr) {
    float layerSeconds = seconds;
    if (ins.adsr.set) layerSeconds = seconds + ins.adsr.release;
    else if (!l.envelope.empty()) layerSeconds = l.envelope.endTime();
    return {static_cast<int>(l.start * sr), static_cast<int>(layerSeconds * sr)};
}

// The size RenderNote gives, without rendering.
size_t NoteFrames(const Instrument& ins, float seconds, float sr) {
    size_t size = 0;
    for (const Layer& l : ins.layers) {
        const LayerSpan span = SpanOf(ins, l, seconds, sr);
        size = std::max(size, static_cast<size_t>(span.begin + span.n));
    }
    return size;
}

std::vector<float> RenderNote(const Instrument& ins, float hz, float seconds, float sr, Rng& rng) {
    std::vector<float> note;
    for (const Layer& l : ins.layers) {
        const auto [begin, n] = SpanOf(ins, l, seconds, sr);
        if (note.size() < static_cast<size_t>(begin + n)) note.resize(static_cast<size_t>(begin + n), 0.0f);
        RenderLayer(l, hz, n, sr, rng, note.data() + begin);
    }
    if (ins.adsr.set) {
        for (size_t i = 0; i < note.size(); ++i) note[i] *= AdsrAt(ins.adsr, static_cast<float>(i) / sr, seconds);
    }
    return note;
}

std::vector<float> RenderLayered(const Preset& p, float sr) {
    const int length = std::max(1, static_cast<int>(std::lround(p.length * sr)));
    const int fade = p.loop ? static_cast<int>(p.loopFade * sr) : 0;
    std::vector<float> buf(static_cast<size_t>(length + fade), 0.0f);
    for (size_t i = 0; i < p.layers.size(); ++i) {
        Rng rng(static_cast<uint64_t>(p.seed) * 0x9E3779B97F4A7C15ull + i + 1);
        const Layer layer = p.loop ? SnappedForLoop(p.layers[i], p.length) : p.layers[i];
        const int begin = std::min(static_cast<int>(layer.start * sr), length + fade);
        RenderLayer(layer, 0.0f, length + fade - begin, sr, rng, buf.data() + begin);
    }
    if (fade > 0) {
        // The head fades in while the signal that runs on past the end fades out over it.
        for (int i = 0; i < fade; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(fade);
            buf[i] = buf[i] * w + buf[length + i] * (1.0f - w);
        }
        buf.resize(static_cast<size_t>(length));
    }
    return buf;
}

size_t SequenceLength(const Preset& p, float sr) { return static_cast<size_t>(std::max(1L, std::lround(p.length * sr))); }

// Every note of the tracks mixed, before the loop fold or the trim. With tailOnly only the notes
// that ring past the length are rendered: the samples past the length come out the same (the
// others add nothing there), which is all the trim looks at.
std::vector<float> MixSequence(const Preset& p, float sr, bool tailOnly) {
    const Sequence& s = p.sequence;
    const float secondsPerBeat = 60.0f / s.tempo;
    const size_t length = SequenceLength(p, sr);
    std::vector<float> buf(length, 0.0f);
    Rng rng(static_cast<uint64_t>(p.seed) * 0x9E3779B97F4A7C15ull + 7);
    for (const Track& track : s.tracks) {
        const Instrument& ins = s.instruments.find(track.instrument)->second;
        for (const NoteEvent& e : track.notes) {
            const size_t begin = static_cast<size_t>(std::lround(e.startBeat * secondsPerBeat * sr));
            for (float hz : e.frequencies) {
                Rng noteRng(rng.Next());  // drawn for every note, so later notes keep their seeds
                if (tailOnly && begin + NoteFrames(ins, e.beats * secondsPerBeat, sr) <= length) continue;
                const std::vector<float> note = RenderNote(ins, hz, e.beats * secondsPerBeat, sr, noteRng);
                if (buf.size() < begin + note.size()) buf.resize(begin + note.size(), 0.0f);
                const float gain = track.gain * ins.gain * e.gain;
                for (size_t i = 0; i < note.size(); ++i) buf[begin + i] += note[i] * gain;
            }
        }
    }
    return buf;
}

// A one-shot runs on past its length while its notes ring; near-silence at the end is cut.
size_t TrimmedEnd(const std::vector<float>& buf, size_t length) {
    size_t end = buf.size();
    while (end > length && std::fabs(buf[end - 1]) < 1e-6f) --end;
    return end;
}

std::vector<float> RenderSequence(const Preset& p, float sr) {
    std::vector<float> buf = MixSequence(p, sr, false);
    const size_t length = SequenceLength(p, sr);
    if (p.loop) {
        // Notes ringing past the end sound again at the start, as they would when the loop repeats.
        for (size_t i = length; i < buf.size(); ++i) buf[i % length] += buf[i];
        buf.resize(length);
    } else {
        buf.resize(TrimmedEnd(buf, length));
    }
    return buf;
}

// Scales the clip so its loudest 50 ms window has the preset's RMS level, without letting a peak
// clip: short clicks and long loops then sit where the mix wants them.
void Normalize(std::vector<float>& buf, float levelDb, float sr) {
    if (buf.empty()) return;
    const size_t window = std::min(buf.size(), std::max<size_t>(1, static_cast<size_t>(0.05f * sr)));
    const size_t hop = std::max<size_t>(1, window / 2);
    std::vector<double> prefix(buf.size() + 1, 0.0);
    float peak = 0.0f;
    for (size_t i = 0; i < buf.size(); ++i) {
        prefix[i + 1] = prefix[i] + static_cast<double>(buf[i]) * buf[i];
        peak = std::max(peak, std::fabs(buf[i]));
    }
    double loudest = 0.0;
    for (size_t start = 0; start + window <= buf.size(); start += hop) {
        loudest = std::max(loudest, (prefix[start + window] - prefix[start]) / static_cast<double>(window));
    }
    const double rms = std::sqrt(loudest);
    if (rms < 1e-9) return;
    double scale = std::pow(10.0, levelDb / 20.0) / rms;
    if (peak * scale > 0.98) scale = 0.98 / peak;
    for (float& v : buf) v = static_cast<float>(v * scale);
}

}  // namespace

std::vector<float> Render(const Preset& preset, int sampleRate) {
    const float sr = static_cast<float>(sampleRate);
    std::vector<float> out = preset.isSequence ? RenderSequence(preset, sr) : RenderLayered(preset, sr);
    Normalize(out, preset.level, sr);
    return out;
}

size_t RenderedSize(const Preset& preset, int sampleRate) {
    const float sr = static_cast<float>(sampleRate);
    if (!preset.isSequence) return static_cast<size_t>(std::max(1, static_cast<int>(std::lround(preset.length * sr))));
    const size_t length = SequenceLength(preset, sr);
    if (preset.loop) return length;
    return TrimmedEnd(MixSequence(preset, sr, true), length);
}

}  // namespace engine::synth

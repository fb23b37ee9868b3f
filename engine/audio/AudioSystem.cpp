/*
 * Keeps the list of voices and decides each frame which of them occupy the device's limited slots.
 * AudioSource calls add, stop, pause or seek voices at once, and Render then advances them, drops
 * the ended ones, shares out the slots, pushes the mix and records the frame, in that order. A
 * voice holds its own position, so it can lose its slot, run on by frame time and later resume on
 * the device from the right place. A slot index is either in freeSlots_ or held by one voice, and
 * Launch and Release are the two places that move it.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// One playing main clip or one-shot. A slot of 0 or more implies that device_ exists, since only
// Launch assigns one; several methods rely on this and use device_ unchecked.
struct AudioSystem::Voice {
    Ref<AudioSource> source;
    Ref<AudioClip> clip;
    bool oneShot = false;
    float volumeScale = 1.0f;
    double position = 0.0;  // frames into the clip
    bool paused = false;    // by the source (Pause)
    bool ended = false;
    int slot = -1;          // device source, or -1 while it runs silently

    // Read from the source on each call, so a changed loop flag takes effect on a running voice;
    // one-shots never loop.
    bool loops() const { return !oneShot && source && source->loop(); }
};

namespace {

// Picks the presets path: the given one, then the running engine's content if the file exists
// there, then the default content. The error_code overload makes a failed lookup count as "not
// there" instead of throwing.
std::filesystem::path PresetsFile(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    const std::filesystem::path relative = std::filesystem::path("audio") / "presets.json";
    std::error_code ec;
    if (Engine::Exists()) {
        const auto inContent = Engine::Get().content().root() / relative;
        if (std::filesystem::exists(inContent, ec)) return inContent;
    }
    // Content folders of tests and tools borrow the game's own sounds.
    return DefaultContentDir() / relative;
}

}  // namespace

AudioSystem::AudioSystem(Options options) : options_(std::move(options)) {
    const std::filesystem::path presets = PresetsFile(options_.presetsFile);
    clips_ = std::make_unique<ClipLibrary>(presets, options_.presetsFile.empty() ? "audio/presets.json"
                                                                                 : presets.filename().string());
    std::string why;
    // A record file takes precedence over options_.output, because the mix can only be written out
    // if a loopback device renders it.
    if (!options_.recordFile.empty()) {
        StartRecording();
    } else if (options_.output == Output::Device) {
        device_ = OpenAlOutput::OpenDevice(options_.maxVoices, why);
        if (device_) {
            output_ = Output::Device;
            Debug::Log(Format("Audio: {0}, {1} Hz, {2} voices", device_->deviceName(), device_->sampleRate(),
                              device_->slotCount()));
        } else {
            Debug::LogWarning(Format("No audio device: sound is off ({0})", why));
        }
    } else if (options_.output == Output::Loopback) {
        device_ = OpenAlOutput::OpenLoopback(options_.loopbackSampleRate, options_.maxVoices, why);
        if (device_) output_ = Output::Loopback;
        else Debug::LogWarning(Format("No loopback audio device: sound is off ({0})", why));
    }
    if (device_) {
        // Pushed from highest to lowest because Launch takes from the back: with three slots the
        // list is 2, 1, 0 and slot 0 is used first.
        for (int i = device_->slotCount() - 1; i >= 0; --i) freeSlots_.push_back(i);
    }
    // Silent and not recording: no one hears a sample, so clips render only if something reads them.
    clips_->setDeferRendering(output_ == Output::Silent);
    // Comes after the deferral choice above, so the clips are made with that setting already in
    // place.
    if (options_.synthesizeAll) clips_->SynthesizeAll();
}

// Opens the loopback device, then the file, then the optional monitor. Without a device the output
// stays Silent; if only the file fails, the loopback device stays in use and nothing is recorded.
// A missing monitor does not stop the recording.
void AudioSystem::StartRecording() {
    std::string why;
    device_ = OpenAlOutput::OpenLoopback(options_.loopbackSampleRate, options_.maxVoices, why);
    if (!device_) {
        Debug::LogError(Format("Cannot record the sound to {0}: {1}", options_.recordFile.string(), why));
        return;
    }
    output_ = Output::Loopback;
    recorder_ = std::make_unique<WavWriter>();
    if (!recorder_->Open(options_.recordFile, device_->sampleRate(), 2, why)) {
        Debug::LogError(Format("Cannot record the sound to {0}: it {1}", options_.recordFile.string(), why));
        recorder_.reset();
        return;
    }
    if (options_.recordMonitor) {
        monitor_ = AudioMonitor::Open(device_->sampleRate(), why);
        if (!monitor_) Debug::LogWarning(Format("No audio device: sound is off ({0}); it is still recorded", why));
    }
    Debug::Log(Format("Recording the sound to {0} ({1} Hz stereo)", options_.recordFile.string(), device_->sampleRate()));
}

void AudioSystem::RecordFrame(float dt) {
    if (!recorder_ || !device_) return;
    // Frames owed: the recorded time rounded to whole frames, so float frame times lose none.
    recordedTime_ += static_cast<double>(std::max(dt, 0.0f));
    // Taking the difference from the running total carries the rounding over. At 44100 Hz, frames
    // of 0.016 s come to 705.6 samples each, so the totals 706, 1411 and 2117 give chunks of 706,
    // 705 and 706.
    const int64_t due = std::llround(recordedTime_ * device_->sampleRate());
    const int frames = static_cast<int>(due - recorder_->frames());
    if (frames <= 0) return;
    recordBuffer_.resize(static_cast<size_t>(frames) * 2);
    device_->RenderSamples(recordBuffer_.data(), frames);
    recorder_->Write(recordBuffer_.data(), frames);
    if (monitor_) monitor_->Push(recordBuffer_.data(), frames);
}

// Closes the file and logs a summary. Does nothing without a recorder, so the destructor can call
// it after an explicit stop.
void AudioSystem::StopRecording() {
    if (!recorder_) return;
    // Closed before failed() is read, so that the report comes after the last write to the file.
    recorder_->Close();
    const float peak = recorder_->peak();
    // Converts the peak to decibels: 0.5 gives about -6.0. Silence gets a fixed -120, since the
    // logarithm of 0 is minus infinity.
    const float db = peak > 0.0f ? 20.0f * std::log10(peak) : -120.0f;
    if (recorder_->failed()) {
        Debug::LogError(Format("The sound recording {0} could not be written completely", options_.recordFile.string()));
    } else {
        Debug::Log(Format("Recorded {0} s of sound to {1} (peak {2} dBFS, {3} clipped samples)",
                          Format("{0}", std::round(recorder_->seconds() * 100.0f) / 100.0f), options_.recordFile.string(),
                          Format("{0}", std::round(db * 10.0f) / 10.0f), recorder_->clippedSamples()));
    }
    recorder_.reset();
    monitor_.reset();
}

AudioSystem::~AudioSystem() {
    // The recording ends and the voices give up their slots while device_ still exists; the device
    // goes last.
    StopRecording();
    for (auto& v : voices_) Release(*v);
    voices_.clear();
    device_.reset();
}

AudioSystem* AudioSystem::Find() { return Engine::Exists() ? Engine::Get().GetModule<AudioSystem>() : nullptr; }

// Returns the engine's module if present, a static system when no engine exists, and otherwise
// adds a default, silent module to the engine.
AudioSystem& AudioSystem::Get() {
    if (AudioSystem* s = Find()) return *s;
    if (!Engine::Exists()) {
        // Clips asked for before any engine runs (tools): a silent system of their own.
        static AudioSystem detached;
        return detached;
    }
    return *Engine::Get().AddModule(std::make_unique<AudioSystem>());
}

int AudioSystem::sampleRate() const { return device_ ? device_->sampleRate() : clips_->sampleRate(); }

void AudioSystem::RenderSamples(float* out, int frames) {
    // Other outputs get zeros, two floats per frame; a negative count is treated as 0.
    if (device_ && device_->isLoopback()) device_->RenderSamples(out, frames);
    else std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(std::max(frames, 0)));
}

int AudioSystem::slottedVoiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->slot >= 0; }));
}

// --- listener -----------------------------------------------------------------------------------

void AudioSystem::setListenerVolume(float volume) {
    // Only the lower end is limited, so a volume above 1 passes through to the mix.
    listenerVolume_ = std::max(volume, 0.0f);
    const ListenerPose pose = listenerPose();
    for (auto& v : voices_) PushMix(*v, pose);
}

void AudioSystem::setListenerPaused(bool paused) {
    listenerPaused_ = paused;
    if (!device_) return;
    for (auto& v : voices_) {
        // Only slotted voices need telling; silent ones check PausedNow themselves in Advance.
        if (v->slot >= 0) device_->SetPaused(v->slot, PausedNow(*v));
    }
}

AudioListener* AudioSystem::activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

ListenerPose AudioSystem::listenerPose() const {
    // With no enabled listener the default position and rotation remain, and only the volume is
    // filled in.
    ListenerPose pose;
    pose.volume = listenerVolume_;
    if (AudioListener* l = activeListener()) {
        pose.position = l->transform().position();
        pose.rotation = l->transform().rotation();
    }
    return pose;
}

void AudioSystem::ListenerEnabled(AudioListener& listener) {
    // Erasing first prevents duplicates and moves a listener that is enabled again to the end,
    // where it becomes the active one. Disabling it later hands the role back to the one before
    // it.
    std::erase(listeners_, &listener);
    listeners_.push_back(&listener);
}

void AudioSystem::ListenerDisabled(AudioListener& listener) { std::erase(listeners_, &listener); }

// --- voices -------------------------------------------------------------------------------------

bool AudioSystem::PausedNow(const Voice& v) const {
    // A voice is held by its source's own pause or by the listener's, and only the second can be
    // ignored. The two are kept apart so that lifting the listener's pause does not resume a
    // source paused by itself.
    return v.paused || (listenerPaused_ && !(v.source && v.source->ignoreListenerPause()));
}

AudioSystem::Voice* AudioSystem::Main(const AudioSource& source) const {
    for (const auto& v : voices_) {
        // Ended voices are skipped, since they stay in the list until DropEnded runs. PlayMain
        // removes the previous main voice, so there is at most one match.
        if (!v->oneShot && !v->ended && v->source.get() == &source) return v.get();
    }
    return nullptr;
}

// Puts a voice on a free device slot at its stored position. If no slot is free it stays silent
// and AssignSlots tries again next frame.
void AudioSystem::Launch(Voice& v) {
    if (!device_ || freeSlots_.empty() || !v.clip || !v.source) return;
    v.slot = freeSlots_.back();
    freeSlots_.pop_back();
    device_->Start(v.slot, *v.clip, v.position, v.loops(), MixFor(v.source->settings(), listenerPose(), v.volumeScale));
    // Start knows nothing of pauses, so a held voice is paused straight after it.
    if (PausedNow(v)) device_->SetPaused(v.slot, true);
}

// Gives the slot back but keeps the voice and its position, so it can run on silently. Calling it
// on a voice without a slot does nothing.
void AudioSystem::Release(Voice& v) {
    if (v.slot < 0 || !device_) return;
    device_->Stop(v.slot);
    freeSlots_.push_back(v.slot);
    v.slot = -1;
}

void AudioSystem::PushMix(Voice& v, const ListenerPose& pose) {
    if (v.slot < 0 || !v.source || !device_) return;
    device_->Apply(v.slot, MixFor(v.source->settings(), pose, v.volumeScale));
}

void AudioSystem::PlayMain(AudioSource& source, AudioClip& clip, double startFrame) {
    // Removes the old main voice first, which also frees its slot for the new one.
    StopMain(source);
    auto v = std::make_unique<Voice>();
    v->source = &source;
    v->clip = &clip;
    v->position = std::clamp(startFrame, 0.0, static_cast<double>(clip.samples()));
    // Voices are held by pointer, so this reference stays valid even when the vector grows.
    Voice& voice = *voices_.emplace_back(std::move(v));
    Launch(voice);  // at once, when a slot is free; otherwise at the next assignment
}

void AudioSystem::PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale) {
    auto v = std::make_unique<Voice>();
    v->source = &source;
    v->clip = &clip;
    v->oneShot = true;
    v->volumeScale = std::max(volumeScale, 0.0f);
    Voice& voice = *voices_.emplace_back(std::move(v));
    Launch(voice);
}

void AudioSystem::StopMain(AudioSource& source) {
    std::erase_if(voices_, [&](const std::unique_ptr<Voice>& v) {
        if (v->oneShot || v->source.get() != &source) return false;
        // The slot must be given back before the voice is erased, or it would be lost to
        // freeSlots_ for good.
        Release(*v);
        return true;
    });
}

void AudioSystem::StopAll(AudioSource& source) {
    std::erase_if(voices_, [&](const std::unique_ptr<Voice>& v) {
        if (v->source.get() != &source) return false;
        Release(*v);
        return true;
    });
}

void AudioSystem::SetPaused(AudioSource& source, bool paused) {
    for (auto& v : voices_) {
        if (v->source.get() != &source) continue;
        v->paused = paused;
        if (v->slot >= 0) device_->SetPaused(v->slot, PausedNow(*v));
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) {
        // Looks only at the source's own pause: a voice held by the listener's pause still counts
        // as playing.
        return v->source.get() == &source && !v->ended && !v->paused;
    });
}

bool AudioSystem::HasPausedMain(const AudioSource& source) const {
    const Voice* v = Main(source);
    return v && v->paused;
}

double AudioSystem::MainPosition(const AudioSource& source) const {
    const Voice* v = Main(source);
    if (!v) return -1.0;
    if (v->slot >= 0) {
        bool finished = false;
        const double p = device_->Position(v->slot, finished);
        // If the device has already finished the voice, the position stored by the last Advance is
        // returned instead.
        if (!finished) return p;
    }
    return v->position;
}

void AudioSystem::SeekMain(AudioSource& source, double frame) {
    Voice* v = Main(source);
    if (!v || !v->clip) return;
    v->position = std::clamp(frame, 0.0, static_cast<double>(v->clip->samples()));
    if (v->slot >= 0) {
        // Restarting on the same slot makes the device play from the new frame; the pause has to
        // be applied again afterwards.
        device_->Start(v->slot, *v->clip, v->position, v->loops(), MixFor(source.settings(), listenerPose(), v->volumeScale));
        if (PausedNow(*v)) device_->SetPaused(v->slot, true);
    }
}

void AudioSystem::Refresh(AudioSource& source) {
    if (!device_) return;
    const ListenerPose pose = listenerPose();
    for (auto& v : voices_) {
        if (v->slot < 0 || v->source.get() != &source) continue;
        PushMix(*v, pose);
        if (!v->oneShot) device_->SetLoop(v->slot, v->loops());
    }
}

// --- the frame ----------------------------------------------------------------------------------

void AudioSystem::Advance(float dt) {
    for (auto& vp : voices_) {
        Voice& v = *vp;
        if (v.ended) continue;
        // Also rules out empty clips, so the fmod below never divides by zero.
        if (!v.source || !v.clip || v.clip->samples() == 0) {
            v.ended = true;
            continue;
        }
        if (v.slot >= 0) {
            bool finished = false;
            const double p = device_->Position(v.slot, finished);
            // A voice that is held is not ended even if the device reports it finished.
            if (finished && !PausedNow(v)) v.ended = true;
            else v.position = p;
            continue;
        }
        if (PausedNow(v)) continue;
        const double frames = v.clip->samples();
        // Clip frames passed: 0.02 s at pitch 1.5 and 44100 Hz adds 1323. A negative pitch counts
        // as 0, so the voice stands still.
        v.position += static_cast<double>(dt) * std::max(v.source->pitch(), 0.0f) * v.clip->frequency();
        if (v.position >= frames) {
            // The remainder keeps the overshoot, so a loop stays in time: frame 44600 of a
            // 44100-frame clip wraps to 500.
            if (v.loops()) v.position = std::fmod(v.position, frames);
            else v.ended = true;
        }
    }
}

void AudioSystem::DropEnded() {
    // Destruction waits until the erase is done, because AudioSource::OnDestroy calls StopAll,
    // which changes voices_ itself.
    std::vector<Ref<AudioSource>> temporary;
    std::erase_if(voices_, [&](const std::unique_ptr<Voice>& v) {
        if (!v->ended) return false;
        Release(*v);
        if (v->source && v->source->destroyWhenDone_) temporary.push_back(v->source);
        return true;
    });
    for (const Ref<AudioSource>& s : temporary) {
        // The object stays while another of its voices plays or its main clip is paused. The
        // pending check skips a source listed twice.
        if (s && !s->IsPendingDestroy() && !IsPlaying(*s) && !Main(*s)) Object::Destroy(&s->gameObject());
    }
}

// Shares the slots out among the voices. It must run after Advance and DropEnded, which have
// removed voices without a source; the ranking below uses v->source unchecked.
void AudioSystem::AssignSlots(const ListenerPose& pose) {
    if (!device_) return;
    if (voices_.size() <= static_cast<size_t>(device_->slotCount())) {
        for (auto& v : voices_) {
            if (v->slot < 0) Launch(*v);
        }
        return;
    }
    // Too many voices: the most important and loudest sound, the rest run on silently.
    struct Rank {
        Voice* voice;
        int priority;
        float gain;
    };
    std::vector<Rank> ranks;
    ranks.reserve(voices_.size());
    for (auto& v : voices_) {
        // Held voices rank as silent, so they yield to audible ones of the same priority, though a
        // more important priority number still wins.
        const float gain = PausedNow(*v) ? 0.0f : MixFor(v->source->settings(), pose, v->volumeScale).gain;
        ranks.push_back({v.get(), v->source->priority(), gain});
    }
    // Sorts by lower priority number, then by higher gain. With two slots and voices (128, 0.9),
    // (0, 0.1) and (128, 0.5), the second and first are kept. The stable sort leaves ties in
    // starting order, so equal voices do not swap slots from frame to frame.
    std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.gain > b.gain;
    });
    const size_t keep = static_cast<size_t>(device_->slotCount());
    // The losers release their slots before the winners launch, since Launch gives up when
    // freeSlots_ is empty.
    for (size_t i = keep; i < ranks.size(); ++i) Release(*ranks[i].voice);
    for (size_t i = 0; i < keep; ++i) {
        if (ranks[i].voice->slot < 0) Launch(*ranks[i].voice);
    }
}

void AudioSystem::Render() {
    const ListenerPose pose = listenerPose();
    // Unscaled time keeps silent voices in step with the device, which plays on regardless of the
    // game's time scale.
    Advance(Time::unscaledDeltaTime());
    DropEnded();
    AssignSlots(pose);
    // Pushed before RecordFrame, so the recorded chunk is rendered with this frame's gains and
    // directions.
    for (auto& v : voices_) PushMix(*v, pose);
    RecordFrame(Time::unscaledDeltaTime());
    if (device_) device_->Collect();
}

}  // namespace engine

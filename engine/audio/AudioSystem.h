#pragma once
// AudioSystem: the engine module behind AudioSource, AudioListener and AudioClip.
//
// Every sound that plays is a voice: a source's main clip, or one of its one-shots. Voices keep
// their own state (position in the clip, paused, ended), so sources behave the same with or
// without a sound card. Each frame, after the late updates:
//   1. advance: voices on a device slot read their place from OpenAL; the rest move on by the
//      unscaled frame time times their pitch;
//   2. end: finished voices are dropped (and PlayClipAtPoint's temporary objects destroyed);
//   3. assign: when more voices sound than the device has slots, the most important (priority,
//      then loudness) get the slots and the others run on silently until a slot is free;
//   4. mix: each slotted voice gets its gain, pitch and direction from its source and the
//      active listener (AudioMix).
// Outputs: the sound card, a loopback device that renders into memory (tests), or silence.
// Without a sound card the device output logs "No audio device: sound is off" once and the
// game runs on silently.
//
// Recording (Options::recordFile): the mix is made on the loopback device, and after each
// frame's mix the frame's unscaled time of sound is rendered into a WAV file; with
// recordMonitor the same frames also play on the sound card when there is one.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMix.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class AudioMonitor;
class OpenAlOutput;
class WavWriter;

class AudioSystem final : public EngineModule {
public:
    enum class Output { Device, Loopback, Silent };
    struct Options {
        Output output = Output::Silent;
        int maxVoices = 32;                // device slots
        int loopbackSampleRate = 44100;
        std::filesystem::path presetsFile; // empty: audio/presets.json of the content (or the built-in one)
        bool synthesizeAll = false;        // make every preset clip now instead of on first use
        std::filesystem::path recordFile;  // non-empty: record the mix into this WAV (loopback)
        bool recordMonitor = false;        // while recording, also play the mix on the sound card
    };

    explicit AudioSystem(Options options);
    AudioSystem() : AudioSystem(Options{}) {}
    ~AudioSystem() override;

    // The engine's audio module, adding a silent one when it has none.
    static AudioSystem& Get();
    // The engine's audio module, or null (no engine, or none added).
    static AudioSystem* Find();

    // What actually plays: a device that could not be opened falls back to Silent.
    Output output() const { return output_; }
    int sampleRate() const;
    ClipLibrary& clips() { return *clips_; }

    // Loopback output: mixes the next `frames` stereo frames into `out` (interleaved).
    // Other outputs write silence.
    void RenderSamples(float* out, int frames);

    // The recording, when there is one (null otherwise).
    const WavWriter* recording() const { return recorder_.get(); }
    // Ends the recording now (the file is complete); later frames are not recorded.
    void StopRecording();

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int slottedVoiceCount() const;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused);
    AudioListener* activeListener() const;
    ListenerPose listenerPose() const;

    void Render() override;

    // --- used by AudioSource and AudioListener -------------------------------------------------
    void PlayMain(AudioSource& source, AudioClip& clip, double startFrame);
    void PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale);
    void StopMain(AudioSource& source);
    void StopAll(AudioSource& source);
    void SetPaused(AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    bool HasPausedMain(const AudioSource& source) const;
    // Frames into the main clip; -1 when no main clip is playing or paused.
    double MainPosition(const AudioSource& source) const;
    void SeekMain(AudioSource& source, double frame);
    // The source's settings changed: re-mix its voices now.
    void Refresh(AudioSource& source);
    void ListenerEnabled(AudioListener& listener);
    void ListenerDisabled(AudioListener& listener);

private:
    struct Voice;
    Voice* Main(const AudioSource& source) const;
    void Launch(Voice& v);
    void Release(Voice& v);
    void PushMix(Voice& v, const ListenerPose& pose);
    void Advance(float dt);
    void DropEnded();
    void AssignSlots(const ListenerPose& pose);
    bool PausedNow(const Voice& v) const;
    void StartRecording();
    void RecordFrame(float dt);

    Options options_;
    Output output_ = Output::Silent;
    std::unique_ptr<ClipLibrary> clips_;
    std::unique_ptr<OpenAlOutput> device_;
    std::unique_ptr<WavWriter> recorder_;
    std::unique_ptr<AudioMonitor> monitor_;
    double recordedTime_ = 0.0;  // seconds of sound the recording has been given so far
    std::vector<float> recordBuffer_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<int> freeSlots_;
    std::vector<AudioListener*> listeners_;  // enabled, in enabling order; the last is active
    float listenerVolume_ = 1.0f;
    bool listenerPaused_ = false;
};

}  // namespace engine

#pragma once
// The OpenAL Soft side of the audio system: a context on the sound card (or on a loopback device
// that renders into memory, for tests) with a fixed pool of sources, the "slots" that voices
// borrow while they are audible, and one buffer per clip.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMix.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace engine {

class AudioClip;

class OpenAlOutput {
public:
    // The default sound device; null with the reason when there is none.
    static std::unique_ptr<OpenAlOutput> OpenDevice(int maxSlots, std::string& why);
    // A device that mixes only when asked (RenderSamples), at the given rate, in float stereo.
    static std::unique_ptr<OpenAlOutput> OpenLoopback(int sampleRate, int maxSlots, std::string& why);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    int slotCount() const { return static_cast<int>(sources_.size()); }
    bool isLoopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    const std::string& deviceName() const { return deviceName_; }

    // Starts the clip on a slot at a frame of the clip (0 = its start).
    void Start(int slot, const AudioClip& clip, double startFrame, bool loop, const VoiceMix& mix);
    void Apply(int slot, const VoiceMix& mix);
    void SetLoop(int slot, bool loop);
    void SetPaused(int slot, bool paused);
    void Stop(int slot);
    // The slot's place in its clip, in frames; `finished` once a voice that does not loop ran out.
    double Position(int slot, bool& finished) const;

    // Loopback only: mixes `frames` stereo frames (interleaved floats) into `out`.
    void RenderSamples(float* out, int frames);

    // Frees buffers of clips whose samples were replaced, once no slot plays them any more.
    void Collect();

private:
    OpenAlOutput() = default;
    bool Init(ALCdevice* device, const int* attributes, int maxSlots, std::string& why);
    unsigned BufferFor(const AudioClip& clip);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    bool float32_ = false;
    int sampleRate_ = 0;
    std::string deviceName_;
    void* render_ = nullptr;  // alcRenderSamplesSOFT
    std::vector<unsigned> sources_;
    struct Buffer {
        unsigned id = 0;
        int version = -1;
    };
    std::unordered_map<int, Buffer> buffers_;  // by clip instance id
    std::vector<unsigned> retired_;
};

}  // namespace engine

#pragma once
// AudioMonitor: plays a stream of mixed stereo frames on the sound card. While the game records
// its sound, the mix is made on OpenAL's loopback device; the monitor hands the same frames to
// the real device through one streaming source, so the player still hears the game. Its context
// is made current only while it queues, then the caller's context is restored.
#include <memory>
#include <string>
#include <vector>

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace engine {

class AudioMonitor {
public:
    // The default sound device; null with the reason when there is none.
    static std::unique_ptr<AudioMonitor> Open(int sampleRate, std::string& why);
    ~AudioMonitor();
    AudioMonitor(const AudioMonitor&) = delete;
    AudioMonitor& operator=(const AudioMonitor&) = delete;

    // Queues interleaved stereo frames. A stream that runs too far ahead of the card (a stall, a
    // burst of frames) drops the chunk rather than lag behind the picture.
    void Push(const float* stereo, int frames);

private:
    AudioMonitor() = default;

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    unsigned source_ = 0;
    std::vector<unsigned> free_;
    std::vector<unsigned> all_;
    int rate_ = 0;
    std::vector<short> pcm_;
};

}  // namespace engine

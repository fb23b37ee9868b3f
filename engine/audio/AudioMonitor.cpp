/*
 * Streams float stereo chunks to the sound card through one OpenAL source and a fixed pool of
 * buffers. Each Push takes back the buffers already played, converts one chunk to 16-bit, queues
 * it and starts the source if it is not running. A buffer is either in free_ or queued on the
 * source, while all_ keeps the whole pool for deletion.
 */
#include "engine/audio/AudioMonitor.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kBuffers = 12;  // at a frame of 1/60 s each, about 0.2 s queued at most

// Makes a context current for the life of the guard, then puts the caller's back.
class ContextGuard {
public:
    explicit ContextGuard(ALCcontext* c) : previous_(alcGetCurrentContext()) { alcMakeContextCurrent(c); }
    ~ContextGuard() { alcMakeContextCurrent(previous_); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    ALCcontext* previous_;
};
}  // namespace

std::unique_ptr<AudioMonitor> AudioMonitor::Open(int sampleRate, std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    std::unique_ptr<AudioMonitor> m(new AudioMonitor());
    m->device_ = device;
    m->rate_ = sampleRate;
    m->context_ = alcCreateContext(device, nullptr);
    if (!m->context_) {
        why = "no OpenAL context could be made on the sound device";
        return nullptr;
    }
    // Declared after m, so on a failed return the caller's context is restored first and m's
    // destructor then frees what was made.
    ContextGuard guard(m->context_);
    // Clears any older error, so the check below reports only the calls in between.
    alGetError();
    alGenSources(1, &m->source_);
    m->free_.resize(kBuffers);
    alGenBuffers(kBuffers, m->free_.data());
    m->all_ = m->free_;
    if (alGetError() != AL_NO_ERROR) {
        why = "the sound device gave no streaming source";
        return nullptr;
    }
    alSourcei(m->source_, AL_SOURCE_RELATIVE, AL_TRUE);
    return m;
}

AudioMonitor::~AudioMonitor() {
    if (context_) {
        {
            ContextGuard guard(context_);
            if (source_) {
                // OpenAL will not delete a buffer still attached to a source, so the source is
                // stopped and emptied first.
                alSourceStop(source_);
                alSourcei(source_, AL_BUFFER, 0);
                alDeleteSources(1, &source_);
            }
            // Clearing the stopped source's buffer unqueued them all.
            if (!all_.empty()) alDeleteBuffers(static_cast<ALsizei>(all_.size()), all_.data());
        }
        // Covers a caller that had this very context current, since the guard has just put it
        // back.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void AudioMonitor::Push(const float* stereo, int frames) {
    if (!context_ || frames <= 0) return;
    ContextGuard guard(context_);
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        free_.push_back(b);
    }
    if (free_.empty()) return;  // the card is behind: drop this chunk
    pcm_.resize(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < pcm_.size(); ++i) {
        // The clamp keeps loud samples from wrapping: 1.5 becomes 1.0, then 32767.
        pcm_[i] = static_cast<short>(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
    }
    const ALuint b = free_.back();
    free_.pop_back();
    alBufferData(b, AL_FORMAT_STEREO16, pcm_.data(), static_cast<ALsizei>(pcm_.size() * sizeof(short)), rate_);
    alSourceQueueBuffers(source_, 1, &b);
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A source that has played out its queue stops by itself, so it must be started again after
    // queueing.
    if (state != AL_PLAYING) alSourcePlay(source_);
}

}  // namespace engine

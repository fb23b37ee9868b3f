/*
 * Plays clips on OpenAL sources that are created once and then reused by slot index. Both open
 * functions go through Init, which makes the context and fills the pool. Start fetches the clip's
 * buffer from BufferFor, Apply changes gain, pitch and direction, and Stop detaches the buffer
 * again. Buffers of changed clips wait in retired_ until Collect can delete them. The AL calls act
 * on the current context, so the one made current in Init has to stay so.
 */
#include "engine/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// Above 1 is allowed so PlayOneShot's volume scale can lift a quiet clip.
constexpr float kMaxSourceGain = 4.0f;
}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDevice(int maxSlots, std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    // Init takes over the device: on failure either Init closes it or the destructor of out does.
    if (!out->Init(device, nullptr, maxSlots, why)) return nullptr;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName_ = name ? name : "default";
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    out->sampleRate_ = rate;
    return out;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int sampleRate, int maxSlots, std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device) {
        why = "the loopback device could not be opened";
        return nullptr;
    }
    if (!supported || !supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        // No object owns the device yet, so it has to be closed by hand here.
        alcCloseDevice(device);
        why = "the loopback device cannot render float stereo at this rate";
        return nullptr;
    }
    // Plain stereo panning (no HRTF), so tests measure what a speaker pair would get.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->loopback_ = true;
    if (!out->Init(device, attributes, maxSlots, why)) return nullptr;
    // Stays null if the function is not found, in which case RenderSamples writes silence.
    out->render_ = alcGetProcAddress(device, "alcRenderSamplesSOFT");
    out->sampleRate_ = sampleRate;
    out->deviceName_ = "loopback";
    return out;
}

bool OpenAlOutput::Init(ALCdevice* device, const int* attributes, int maxSlots, std::string& why) {
    device_ = device;
    context_ = alcCreateContext(device, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        why = "no OpenAL context could be made on the device";
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        // Cleared because the destructor runs next on the failed object and would close the device
        // a second time.
        device_ = nullptr;
        return false;
    }
    float32_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    // Distance and panning are ours (AudioMix); OpenAL only places each voice by direction.
    alDistanceModel(AL_NONE);
    // Drops an older error, which the first check in the loop would otherwise take for a failed
    // alGenSources.
    alGetError();
    for (int i = 0; i < maxSlots; ++i) {
        ALuint id = 0;
        alGenSources(1, &id);
        // A device may offer fewer sources than asked for. If 64 are wanted and the 33rd fails,
        // the pool has 32 slots and slotCount() says so.
        if (alGetError() != AL_NO_ERROR) break;
        // Positions count from the listener, so the pan vector is a direction no matter where the
        // listener is.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        // A source's maximum gain is 1 by default, which would cut off any boost.
        alSourcef(id, AL_MAX_GAIN, kMaxSourceGain);
        sources_.push_back(id);
    }
    if (sources_.empty()) {
        why = "the device gave no sources";
        return false;
    }
    return true;
}

OpenAlOutput::~OpenAlOutput() {
    if (context_) {
        alcMakeContextCurrent(context_);
        for (ALuint id : sources_) {
            alSourceStop(id);
            // OpenAL refuses to delete a buffer that is still attached to a source, so the sources
            // let go first.
            alSourcei(id, AL_BUFFER, 0);
        }
        if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        for (auto& [clipId, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        if (!retired_.empty()) alDeleteBuffers(static_cast<ALsizei>(retired_.size()), retired_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

// Uploads a clip on first use and again when its version changes. Reading data() here is also what
// makes a deferred clip render.
unsigned OpenAlOutput::BufferFor(const AudioClip& clip) {
    Buffer& b = buffers_[clip.GetInstanceID()];
    if (b.id != 0 && b.version == clip.version()) return b.id;
    // A source may still be playing the old samples, so the old buffer is set aside for Collect
    // and a new one is made.
    if (b.id != 0) retired_.push_back(b.id);
    alGenBuffers(1, &b.id);
    b.version = clip.version();
    const auto& data = clip.data();
    const ALsizei rate = clip.frequency();
    if (float32_) {
        const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
        alBufferData(b.id, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)), rate);
    } else {
        std::vector<int16_t> pcm(data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            // Clamping first keeps loud samples from wrapping round in 16 bits: 1.5 becomes 32767,
            // and 0.5 becomes 16384.
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
        }
        const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(b.id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
    }
    return b.id;
}

void OpenAlOutput::Start(int slot, const AudioClip& clip, double startFrame, bool loop, const VoiceMix& mix) {
    const ALuint id = sources_[slot];
    // The buffer of a playing or paused source cannot be changed, so the slot is stopped before
    // the new one is attached.
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Set before playing, so the first samples do not sound with the mix of the slot's previous
    // voice.
    Apply(slot, mix);
    alSourcef(id, AL_SAMPLE_OFFSET, static_cast<ALfloat>(std::max(0.0, startFrame)));
    alSourcePlay(id);
}

void OpenAlOutput::Apply(int slot, const VoiceMix& mix) {
    const ALuint id = sources_[slot];
    alSourcef(id, AL_GAIN, std::min(mix.gain, kMaxSourceGain));
    alSourcef(id, AL_PITCH, mix.pitch);
    alSource3f(id, AL_POSITION, mix.pan.x, mix.pan.y, mix.pan.z);
}

void OpenAlOutput::SetLoop(int slot, bool loop) { alSourcei(sources_[slot], AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

void OpenAlOutput::SetPaused(int slot, bool paused) {
    const ALuint id = sources_[slot];
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(id);
    // Only a paused source is resumed, because alSourcePlay on a playing one would restart it from
    // the beginning.
    if (!paused && state == AL_PAUSED) alSourcePlay(id);
}

void OpenAlOutput::Stop(int slot) {
    const ALuint id = sources_[slot];
    alSourceStop(id);
    // Detaching the buffer lets Collect delete it if its clip has changed.
    alSourcei(id, AL_BUFFER, 0);
}

double OpenAlOutput::Position(int slot, bool& finished) const {
    const ALuint id = sources_[slot];
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    // A slot that has not been started yet also counts as finished.
    finished = state == AL_STOPPED || state == AL_INITIAL;
    ALfloat offset = 0;
    alGetSourcef(id, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void OpenAlOutput::RenderSamples(float* out, int frames) {
    if (!render_) {
        // Two floats per frame: 256 frames clear 512 floats.
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
        return;
    }
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(device_, out, frames);
}

void OpenAlOutput::Collect() {
    if (retired_.empty()) return;
    // Clears an older error so that it is not blamed on the first deletion.
    alGetError();
    std::vector<unsigned> kept;
    for (ALuint id : retired_) {
        alDeleteBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) kept.push_back(id);  // still queued on a source
    }
    retired_.swap(kept);
}

}  // namespace engine

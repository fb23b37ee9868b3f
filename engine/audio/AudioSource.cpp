/*
 * Holds a source's settings and turns calls on it into voice operations on AudioSystem, which owns
 * everything that sounds. Setters store a limited value and then ask the system to re-mix voices
 * already playing. The play position lives in the main voice while there is one and in startFrame_
 * otherwise, so the time methods ask the system first. Most calls use Find and do nothing without
 * a system, whereas Play and PlayOneShot use Get, which supplies one.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

// Without a system there is no voice to update; the stored values are read through settings() when
// a voice is launched.
void AudioSource::Changed() {
    if (AudioSystem* s = AudioSystem::Find()) s->Refresh(*this);
}

void AudioSource::setClip(AudioClip* clip) {
    if (clip == clip_.get()) return;
    // Stopped before the swap, and startFrame_ is cleared after it because a frame offset belongs
    // to the old clip.
    if (AudioSystem* s = AudioSystem::Find()) s->StopMain(*this);
    clip_ = clip;
    startFrame_ = 0.0;
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    Changed();
}
void AudioSource::setMute(bool mute) {
    mute_ = mute;
    Changed();
}
void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Changed();
}
void AudioSource::setPitch(float pitch) {
    // Negative values are stored as given, but a voice without a device slot advances as if they
    // were 0.
    pitch_ = std::clamp(pitch, -3.0f, 3.0f);
    Changed();
}
void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    Changed();
}
void AudioSource::setMinDistance(float d) {
    minDistance_ = std::max(d, 0.0f);
    Changed();
}
void AudioSource::setMaxDistance(float d) {
    maxDistance_ = std::max(d, 0.0f);
    Changed();
}
void AudioSource::setRolloffMode(AudioRolloffMode mode) {
    rolloff_ = mode;
    Changed();
}
// Needs no Changed(): priorities are read afresh whenever AudioSystem ranks voices for slots.
void AudioSource::setPriority(int priority) { priority_ = std::clamp(priority, 0, 256); }
void AudioSource::setIgnoreListenerPause(bool ignore) {
    ignoreListenerPause_ = ignore;
    // Setting the listener's pause state to its current value makes the system work out again
    // which slotted voices are held.
    if (AudioSystem* s = AudioSystem::Find()) s->setListenerPaused(s->listenerPaused());
}

SourceSettings AudioSource::settings() const {
    SourceSettings s;
    s.volume = volume_;
    s.pitch = pitch_;
    s.mute = mute_;
    s.spatialBlend = spatialBlend_;
    s.minDistance = minDistance_;
    s.maxDistance = maxDistance_;
    s.rolloff = rolloff_;
    s.position = transform().position();
    return s;
}

bool AudioSource::isPlaying() const {
    const AudioSystem* s = AudioSystem::Find();
    return s && s->IsPlaying(*this);
}

float AudioSource::time() const {
    const AudioClip* c = clip_.get();
    if (!c || c->frequency() <= 0) return 0.0f;
    const AudioSystem* s = AudioSystem::Find();
    // MainPosition gives -1 when there is no main voice, so 0 still counts as a real position.
    // Frame 22050 of a 44100 Hz clip reads as 0.5 s.
    const double main = s ? s->MainPosition(*this) : -1.0;
    return static_cast<float>((main >= 0.0 ? main : startFrame_) / c->frequency());
}

void AudioSource::setTime(float seconds) {
    const AudioClip* c = clip_.get();
    if (!c) return;
    setTimeSamples(static_cast<int>(std::max(seconds, 0.0f) * static_cast<float>(c->frequency())));
}

int AudioSource::timeSamples() const {
    const AudioSystem* s = AudioSystem::Find();
    const double main = s ? s->MainPosition(*this) : -1.0;
    return static_cast<int>(main >= 0.0 ? main : startFrame_);
}

void AudioSource::setTimeSamples(int frames) {
    const AudioClip* c = clip_.get();
    if (!c) return;
    const double frame = std::clamp(static_cast<double>(frames), 0.0, static_cast<double>(c->samples()));
    AudioSystem* s = AudioSystem::Find();
    // A paused main voice has a position too, so it is moved in place; only without a main voice
    // is the frame kept for the next Play.
    if (s && s->MainPosition(*this) >= 0.0) s->SeekMain(*this, frame);
    else startFrame_ = frame;
}

bool AudioSource::CanPlay(const char* what) const {
    if (enabled() && gameObject().activeInHierarchy()) return true;
    Debug::LogWarning(Format("Can not {0} a disabled audio source ({1})", what, gameObject().name()));
    return false;
}

void AudioSource::Play() {
    if (!clip_ || !CanPlay("play")) return;
    AudioSystem& s = AudioSystem::Get();
    // SetPaused works on all of the source's voices, so resuming the main clip here also resumes
    // its paused one-shots.
    if (s.HasPausedMain(*this)) {
        s.SetPaused(*this, false);
        return;
    }
    s.PlayMain(*this, *clip_, startFrame_);
    // The start offset is used once; a later Play begins at frame 0 unless the time is set again.
    startFrame_ = 0.0;
}

void AudioSource::Stop() {
    startFrame_ = 0.0;
    if (AudioSystem* s = AudioSystem::Find()) s->StopAll(*this);
}

void AudioSource::Pause() {
    if (AudioSystem* s = AudioSystem::Find()) s->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* s = AudioSystem::Find()) s->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        Debug::LogError("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!CanPlay("play a one-shot on")) return;
    AudioSystem::Get().PlayOneShot(*this, *clip, volumeScale);
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume) {
    if (!clip) return;
    GameObject* go = GameObject::Create("One shot audio");
    // Position, blend and volume are all set before Play, because launching the voice mixes it
    // from these settings at once.
    go->transform().setPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip_ = clip;
    source->spatialBlend_ = 1.0f;
    source->volume_ = std::clamp(volume, 0.0f, 1.0f);
    // Tells AudioSystem::DropEnded to destroy the object once none of its voices is left playing
    // or paused.
    source->destroyWhenDone_ = true;
    source->Play();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioSystem* s = AudioSystem::Find()) s->StopAll(*this);
}

// Names the fields and operations open to scene data. Fields are bound by member pointer, not
// through the setters; startFrame_ and destroyWhenDone_ are runtime state and are not registered.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip_);
    t.Field("playOnAwake", &AudioSource::playOnAwake_);
    t.Field("loop", &AudioSource::loop_);
    t.Field("mute", &AudioSource::mute_);
    t.Field("volume", &AudioSource::volume_);
    t.Field("pitch", &AudioSource::pitch_);
    t.Field("spatialBlend", &AudioSource::spatialBlend_);
    t.Field("minDistance", &AudioSource::minDistance_);
    t.Field("maxDistance", &AudioSource::maxDistance_);
    t.Field("rolloffMode", &AudioSource::rolloff_);
    t.Field("priority", &AudioSource::priority_);
    t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause_);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
    t.Op("Pause", &AudioSource::Pause);
    t.Op("UnPause", &AudioSource::UnPause);
}

SKY_COMPONENT(AudioSource, Component) { AudioSource::Reflect(t); }

}  // namespace engine

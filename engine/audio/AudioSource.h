#pragma once
// AudioSource: plays clips from a scene object. One main clip (Play, Stop, Pause, UnPause, loop,
// time) and any number of fire-and-forget one-shots (PlayOneShot) share the source's volume,
// pitch, mute and 3D settings. Disabling the component or deactivating its object stops it; with
// playOnAwake the clip starts each time the source is enabled.
//
// isPlaying is true while the main clip or any one-shot sounds (paused voices do not count).
// Pitch 0 (or below) holds the voice and silences it; pitch runs up to 3.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/core/Component.h"

namespace engine {

template <typename T>
class TypeBuilder;

class AudioSource : public Component {
public:
    AudioClip* clip() const { return clip_.get(); }
    // A different clip stops the main clip (its one-shots play on).
    void setClip(AudioClip* clip);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    float volume() const { return volume_; }
    void setVolume(float volume);  // 0 .. 1
    float pitch() const { return pitch_; }
    void setPitch(float pitch);    // -3 .. 3
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);  // 0 = 2D .. 1 = 3D
    float minDistance() const { return minDistance_; }
    void setMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d);
    AudioRolloffMode rolloffMode() const { return rolloff_; }
    void setRolloffMode(AudioRolloffMode mode);
    // 0 is the most important, 256 the least: who keeps a device voice when there are too few.
    int priority() const { return priority_; }
    void setPriority(int priority);
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void setIgnoreListenerPause(bool ignore);

    bool isPlaying() const;
    // Play position of the main clip in seconds (and in sample frames). Set before Play, it is
    // where the next Play starts.
    float time() const;
    void setTime(float seconds);
    int timeSamples() const;
    void setTimeSamples(int frames);

    // Starts the main clip from its start (or from time); a paused main clip resumes instead.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    // Plays a clip once at a world position on a temporary object "One shot audio" (fully 3D),
    // which is destroyed when the clip has ended.
    static void PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume = 1.0f);

    // The settings the mixer reads (position from the transform).
    SourceSettings settings() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Scene-data registration (called from the type registry).
    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;
    bool CanPlay(const char* what) const;
    void Changed();

    Ref<AudioClip> clip_;
    bool playOnAwake_ = true;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
    int priority_ = 128;
    bool ignoreListenerPause_ = false;
    double startFrame_ = 0.0;      // where the next Play starts
    bool destroyWhenDone_ = false; // PlayClipAtPoint's temporary object
};

}  // namespace engine

#pragma once
// SoundManager: the game's music and UI-sound service. One instance, created in the splash scene
// and kept across every scene load, reached through SoundManager::instance(); callers test it for
// presence first. It owns a music source and an effects source, plays the UI click, checkpoint,
// win and lose clips, and applies the stored "Music" and "Sound" volumes.
//
// It lives in common rather than with the menus because the race, the HUD and the menus all call
// it, and the menus sit above the race.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/common/Singleton.h"

namespace game {

class SoundManager : public Singleton<SoundManager> {
public:
    engine::Ref<engine::AudioSource> _audioSource;       // effects (one-shots)
    engine::Ref<engine::AudioSource> _audioSourceMusic;  // music; clip and looping from scene data
    engine::Ref<engine::AudioClip> _audioClip;           // UI click
    engine::Ref<engine::AudioClip> _winClip;
    engine::Ref<engine::AudioClip> _LoseClip;
    engine::Ref<engine::AudioClip> _checkPointMusic;
    float sounds = 0.0f;  // effects volume last applied, 0..1
    float music = 0.0f;   // music volume last applied, 0..1

    static SoundManager* instance() { return Instance(); }

    // Unmutes the music; on the very first run stores both volumes at 1; applies the stored ones.
    void _Initialize();
    void UpdateMusic();
    void UpdateSound();
    void PlayButtonSounds();
    void checkPoint();
    void playGameWin();
    void playGameLose();
    void MuteSMusic(bool val);

protected:
    // Survives every scene load: the splash creates it once for the whole run.
    void AwakeSingleton() override;

private:
    void PlayOnce(engine::AudioClip* clip);
};

// IgnoreTimeScale: keeps its object's audio source audible while time is stopped (a sound on a
// pause or result panel, after the race controller has muted every source).
class IgnoreTimeScale : public engine::Component {
public:
    float previousTimeScale = 1.0f;  // the time scale seen in the previous frame

    void Awake() override;
    void Update() override;
};

}  // namespace game

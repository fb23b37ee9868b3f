/*
 * Applies the stored volumes to two audio sources and plays short clips through the effects one.
 * The stored settings are the source of truth: the update methods read them again on each call, so
 * a caller writes the setting first and updates afterwards. A separate component watches the time
 * scale and revives its own audio source when time stops.
 */
#include "game/common/SoundManager.h"

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"

namespace game {

using engine::PlayerPrefs;

// Keeps the whole object across scene loads, whatever the inherited dontDestroyOnLoad flag says.
void SoundManager::AwakeSingleton() { engine::Object::DontDestroyOnLoad(&gameObject()); }

void SoundManager::_Initialize() {
    if (_audioSourceMusic) _audioSourceMusic->setMute(false);
    // Without this step the absent volume keys would read 0.0 and a first run would be silent. The
    // marker keeps later runs from overwriting a volume the player has set to 0.
    if (PlayerPrefs::GetInt(PrefKeys::FirstttV, 0) == 0) {
        PlayerPrefs::SetInt(PrefKeys::FirstttV, 1);
        PlayerPrefs::SetFloat(PrefKeys::Sound, PrefKeys::FirstRunVolume);
        PlayerPrefs::SetFloat(PrefKeys::Music, PrefKeys::FirstRunVolume);
    }
    sounds = PlayerPrefs::GetFloat(PrefKeys::Sound, 0.0f);
    music = PlayerPrefs::GetFloat(PrefKeys::Music, 0.0f);
    UpdateMusic();
    UpdateSound();
}

// Also lifts the mute, so a call after MuteSMusic(true) makes the music audible again. The field
// follows the setting even when there is no source.
void SoundManager::UpdateMusic() {
    music = PlayerPrefs::GetFloat(PrefKeys::Music, 0.0f);
    if (!_audioSourceMusic) return;
    _audioSourceMusic->setMute(false);
    _audioSourceMusic->setVolume(music);
}

void SoundManager::UpdateSound() {
    sounds = PlayerPrefs::GetFloat(PrefKeys::Sound, 0.0f);
    if (!_audioSource) return;
    _audioSource->setMute(false);
    _audioSource->setVolume(sounds);
}

void SoundManager::PlayOnce(engine::AudioClip* clip) {
    if (_audioSource && clip) _audioSource->PlayOneShot(clip);
}

void SoundManager::PlayButtonSounds() { PlayOnce(_audioClip.get()); }
void SoundManager::checkPoint() { PlayOnce(_checkPointMusic.get()); }
void SoundManager::playGameWin() { PlayOnce(_winClip.get()); }
void SoundManager::playGameLose() { PlayOnce(_LoseClip.get()); }

// Leaves the volume and the stored setting alone, so unmuting brings back the same level.
void SoundManager::MuteSMusic(bool val) {
    if (_audioSourceMusic) _audioSourceMusic->setMute(val);
}

SKY_COMPONENT(SoundManager, engine::Component) {
    RegisterSingletonFields(t);
    t.Field("_audioSource", &SoundManager::_audioSource);
    t.Field("_audioSourceMusic", &SoundManager::_audioSourceMusic);
    t.Field("_audioClip", &SoundManager::_audioClip);
    t.Field("_winClip", &SoundManager::_winClip);
    t.Field("_LoseClip", &SoundManager::_LoseClip);
    t.Field("_checkPointMusic", &SoundManager::_checkPointMusic);
    t.Field("sounds", &SoundManager::sounds);
    t.Field("music", &SoundManager::music);
    t.Op("_Initialize", &SoundManager::_Initialize);
    t.Op("UpdateMusic", &SoundManager::UpdateMusic);
    t.Op("UpdateSound", &SoundManager::UpdateSound);
    t.Op("PlayButtonSounds", &SoundManager::PlayButtonSounds);
    t.Op("checkPoint", &SoundManager::checkPoint);
    t.Op("playGameWin", &SoundManager::playGameWin);
    t.Op("playGameLose", &SoundManager::playGameLose);
    t.Op("MuteSMusic", &SoundManager::MuteSMusic);
}

// Start from the current scale, so the first Update does not take it for a change.
void IgnoreTimeScale::Awake() { previousTimeScale = engine::Time::timeScale(); }

void IgnoreTimeScale::Update() {
    const float now = engine::Time::timeScale();
    auto* source = GetComponent<engine::AudioSource>();
    if (source) {
        // Acts only on the frame where the scale reaches 0 (1 then 0), not on each stopped frame,
        // so a mute applied later in the pause stays.
        if (now == 0.0f && previousTimeScale != 0.0f) {
            source->setEnabled(true);
            source->setMute(false);
            source->setVolume(1.0f);
        } else if (now != 0.0f && previousTimeScale == 0.0f) {
            source->setEnabled(true);
        }
    }
    previousTimeScale = now;
}

SKY_COMPONENT(IgnoreTimeScale, engine::Component) { t.Field("previousTimeScale", &IgnoreTimeScale::previousTimeScale); }

}  // namespace game

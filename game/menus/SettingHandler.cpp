/*
 * Keeps two volume sliders and two stored floats in step. Enabling the panel copies the stored
 * values to the sliders; a change handler goes the other way, from slider to store, and then has
 * the sound manager update.
 */
#include "game/menus/SettingHandler.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "game/common/PrefKeys.h"
#include "game/common/SoundManager.h"

namespace game {

using engine::PlayerPrefs;

void SettingHandler::Start() {
    // HasKey asks whether the flag exists, not what it holds, so even a stored 0 keeps the hint
    // from being switched on.
    if (Imagee && !PlayerPrefs::HasKey(PrefKeys::MainMenuTutorial)) Imagee->SetActive(true);
}

void SettingHandler::OnEnable() {
    // Showing the stored values is no change of them: nothing is written back.
    if (_sound) _sound->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::Sound, 0.0f));
    if (_music) _music->SetValueWithoutNotify(PlayerPrefs::GetFloat(PrefKeys::Music, 0.0f));
}

void SettingHandler::ChangeMusic() {
    if (!_music) return;
    PlayerPrefs::SetFloat(PrefKeys::Music, _music->value());
    // UpdateMusic takes no value, so the new volume is stored before this call; without a manager
    // it is still stored.
    if (SoundManager* sm = SoundManager::instance()) sm->UpdateMusic();
}

void SettingHandler::ChangeSound() {
    if (!_sound) return;
    PlayerPrefs::SetFloat(PrefKeys::Sound, _sound->value());
    if (SoundManager* sm = SoundManager::instance()) sm->UpdateSound();
}

SKY_COMPONENT(SettingHandler, engine::Component) {
    t.Field("Imagee", &SettingHandler::Imagee);
    t.Field("_sound", &SettingHandler::_sound);
    t.Field("_music", &SettingHandler::_music);
    t.Op("ChangeMusic", &SettingHandler::ChangeMusic);
    t.Op("ChangeSound", &SettingHandler::ChangeSound);
}

}  // namespace game

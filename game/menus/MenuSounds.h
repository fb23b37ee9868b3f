#pragma once
// The UI click of every menu control: the sound manager's button sound, when it exists.
#include "game/common/SoundManager.h"

namespace game {

inline void PlayClick() {
    if (SoundManager* sm = SoundManager::instance()) sm->PlayButtonSounds();
}

}  // namespace game

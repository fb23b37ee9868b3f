/*
 * Forwards a UI click to the sound manager, and does nothing when there is none.
 */
#include "game/hud/ButtonClickSound.h"

#include "engine/data/Reflect.h"
#include "game/common/SoundManager.h"

namespace game {

void ButtonClickSound::Play() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayButtonSounds();
}

SKY_COMPONENT(ButtonClickSound, engine::Component) { t.Op("Play", &ButtonClickSound::Play); }

}  // namespace game

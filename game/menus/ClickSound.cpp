/*
 * Exposes `_buttonsound` as a named operation that plays the shared menu click.
 */
#include "game/menus/ClickSound.h"

#include "engine/data/Reflect.h"
#include "game/menus/MenuSounds.h"

namespace game {

void ClickSound::_buttonsound() { PlayClick(); }

SKY_COMPONENT(ClickSound, engine::Component) { t.Op("_buttonsound", &ClickSound::_buttonsound); }

}  // namespace game

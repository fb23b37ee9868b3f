#pragma once
// The touch HUD as the race controller reaches it: the button scheme (ButtonControls) and the
// scheme selector (MobileUI) of the player's rig. They are found and called through the type
// registry by their registered names, so the race runs with or without a touch HUD in the build
// and on platforms that show none. Every call is a no-op (returning false) on an empty reference.
#include "engine/core/Component.h"

namespace game::touch_hud {

// The first active component of the button scheme / the scheme selector in the loaded scenes.
engine::Component* FindButtonControls();
engine::Component* FindMobileUI();

// The scheme's boost buttons (BosstDown, BosstUp); false when there is no scheme to call.
bool BoostDown(engine::Component* buttonControls);
bool BoostUp(engine::Component* buttonControls);
// Joystick steering of the button scheme on or off.
bool SetJoystickSteering(engine::Component* buttonControls, bool on);
// Shows scheme `index` (MobileUI.SelectControl).
bool SelectControl(engine::Component* mobileUI, int index);

}  // namespace game::touch_hud

/*
 * Decides at first activation which pieces of race UI are visible, from integers kept in
 * PlayerPrefs. The panel component both reads and writes its key, while the joystick component
 * only reads the control choice and then switches objects found through ButtonScheme. The
 * remaining components are only registered here, as their bodies are inline in the header.
 */
#include "game/race/PanelProps.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/PrefKeys.h"
#include "game/hud/ButtonCustom.h"
#include "game/hud/MobileUI.h"
#include "game/race/GameManager.h"

namespace game {

// Without a panel the key is left untouched. Two panels that share a key share the single showing:
// the first to start stores 1 and the next one hides.
void ActivatePanelOnce::Start() {
    if (!panel) return;
    // An absent key reads as 0, which counts as not shown yet.
    if (engine::PlayerPrefs::GetInt(panelActivationKey, 0) == 1) {
        panel->SetActive(false);
    } else {
        panel->SetActive(true);
        engine::PlayerPrefs::SetInt(panelActivationKey, 1);
    }
}

// Can return null, when neither source has a scheme, so Start tests the result before each use.
ButtonControls* JoystickCheck::ButtonScheme() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->_bikecontrols) return gm->_bikecontrols.get();
    // The race controller finds the HUD's button scheme only seconds into the race, and the HUD
    // comes with the player's rig when the intro ends: until then, the scheme of this HUD.
    auto* hud = GetComponentInParent<MobileUI>(true);
    return hud ? hud->gameObject().GetComponentInChildren<ButtonControls>(true) : nullptr;
}

void JoystickCheck::Start() {
    const int i = engine::PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex, 0);
    ButtonControls* scheme = ButtonScheme();
    if (i == JoystickScheme) {
        engine::Debug::Log(engine::Format("Control Index {0}", i));
        if (button_sControl) button_sControl->SetActive(true);
        if (scheme && scheme->RightSteerBtn) scheme->RightSteerBtn->gameObject().SetActive(false);
        if (scheme && scheme->LeftSteerBtn) scheme->LeftSteerBtn->gameObject().SetActive(false);
    }
    if (scheme && scheme->_joystick) scheme->_joystick->gameObject().SetActive(true);
}

SKY_COMPONENT(EnableDisableEvents, engine::Component) {
    t.Field("onEnableEvent", &EnableDisableEvents::onEnableEvent);
    t.Field("onDisableEvent", &EnableDisableEvents::onDisableEvent);
}

SKY_COMPONENT(ActivatePanelOnce, engine::Component) {
    t.Field("panel", &ActivatePanelOnce::panel);
    t.Field("panelActivationKey", &ActivatePanelOnce::panelActivationKey);
}

SKY_COMPONENT(JoystickCheck, engine::Component) { t.Field("button_sControl", &JoystickCheck::button_sControl); }

SKY_COMPONENT(TouchManager, engine::Component) {
    t.Field("isPresseed", &TouchManager::isPresseed);
    t.Op("touchdown", &TouchManager::touchdown);
    t.Op("touchup", &TouchManager::touchup);
}

}  // namespace game

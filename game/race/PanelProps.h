#pragma once
// Small components of the race scene's UI: events raised when an object is shown or hidden, a
// panel shown on the first visit only, the joystick variant of the button scheme, and a pressed
// flag for a touch area.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Event.h"

namespace game {

class ButtonControls;

// Raises onEnableEvent when its object is enabled, onDisableEvent when it is disabled.
class EnableDisableEvents : public engine::Component {
public:
    engine::Event<> onEnableEvent;
    engine::Event<> onDisableEvent;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override { onEnableEvent.Invoke(); }
    void OnDisable() override { onDisableEvent.Invoke(); }
};

// On first activation: hides `panel` when the stored int under panelActivationKey is 1;
// otherwise shows it and stores 1.
class ActivatePanelOnce : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    std::string panelActivationKey = "PanelActivated";  // stored-settings key

    bool WantsUpdates() const override { return false; }
    void Start() override;
};

// On first activation, with the joystick variant (scheme 3) chosen: shows button_sControl and
// hides the button scheme's steering buttons. In every case it shows the scheme's joystick. The
// scheme is the race controller's, or before the race controller knows it, that of the touch HUD
// this component sits in.
class JoystickCheck : public engine::Component {
public:
    static constexpr int JoystickScheme = 3;
    engine::Ref<engine::GameObject> button_sControl;  // shown in the joystick variant

    bool WantsUpdates() const override { return false; }
    void Start() override;

private:
    ButtonControls* ButtonScheme();
};

// A pressed/released flag for a control (the garage's turntable reads it).
class TouchManager : public engine::Component {
public:
    bool isPresseed = false;

    bool WantsUpdates() const override { return false; }
    void touchdown() { isPresseed = true; }
    void touchup() { isPresseed = false; }
};

}  // namespace game

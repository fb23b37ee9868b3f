#pragma once
// MobileUI: the touch HUD. It holds the control schemes (AllControls, in index order) and shows
// exactly one, remembered in the stored settings under "MobileControlsIndex"; index 3 is the
// joystick variant, which shows scheme 0 as well without its two steering buttons (children 3
// and 4). It also wires the utility buttons (gears, lights, reset, restart, next car, view, exit).
// It is active only on a mobile platform (touch mode counts); elsewhere it hides at creation
// and wires nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hud/BaseControls.h"
#include "game/vehicle/PlayerController.h"

namespace game {

class MobileUI : public engine::Component {
public:
    engine::Ref<CarControllerInput> UserInput;
    engine::Ref<game::PlayerController> PlayerController;  // taken from the parents when unset
    engine::Ref<engine::Text> CurrentControlText;           // shows the scheme's name
    std::vector<engine::Ref<BaseControls>> AllControls;
    engine::Ref<engine::Button> NextGearBtn, PrevGearBtn, SwitchLightsBtn, SwitchLeftTurnSignalBtn,
        SwitchRightTurnSignalBtn, SwitchAlarmBtn, ConnectTrailerBtn, ResetCarBtn, ChangeViewBtn, RestoreCarBtn,
        RestartSceneBtn, SetNextCarBtn, ExitFromCar;
    int SelectedIndex = 0;
    engine::Ref<engine::Button> SelectNextControl;

    static constexpr int JoystickVariant = 3;

    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void Start() override;

    void SelectControl(int index);
    void OnSelectNextControl();
    void _changeCam();

private:
    void WireUtilityButtons();
    void SetSchemeActive(int i, bool active);
};

}  // namespace game

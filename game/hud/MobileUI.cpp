/*
 * Connects the touch HUD to the car's input and switches between control schemes. Awake decides
 * whether the HUD exists on this platform and hands the input to every scheme; Start then restores
 * the stored scheme and wires the buttons, so UserInput has to be settled in Awake. Clicks go
 * either to a command of the input, to the game controller or to the player's rig. SelectedIndex
 * is shared by the selection methods and is written to the settings only when the player steps to
 * the next scheme.
 */
#include "game/hud/MobileUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/B.h"
#include "game/common/MathExtentions.h"
#include "game/common/PrefKeys.h"
#include "game/vehicle/GameController.h"

namespace game {

namespace {

// Index 3's scheme 0 does without these two children: the steering buttons.
constexpr int kHiddenInVariant[] = {3, 4};

// Buttons are optional: one not set in the scene is skipped, so a HUD may leave out any of them.
void Wire(engine::Button* button, std::function<void()> call) {
    if (button) button->onClick().AddListener(std::move(call));
}

// A button's click runs a command of the input, while the input is there.
void Wire(engine::Button* button, CarControllerInput* input, void (CarControllerInput::*command)()) {
    if (!button) return;
    // The click handler can outlive the input, so it holds a Ref and checks it on each click
    // instead of keeping the raw pointer. A null input still gets a listener, which then does
    // nothing.
    engine::Ref<CarControllerInput> target = input;
    button->onClick().AddListener([target, command] {
        if (CarControllerInput* in = target.get()) (in->*command)();
    });
}

}  // namespace

void MobileUI::Awake() {
    const bool mobile = B::GameSettings().IsMobilePlatform();
    gameObject().SetActive(mobile);
    // Elsewhere the schemes never receive the input.
    if (!mobile) return;
    if (!UserInput) {
        // Instanced inside a rig without the reference set: the rig's own input.
        if (auto* rig = GetComponentInParent<game::PlayerController>(true)) {
            UserInput = rig->gameObject().GetComponentInChildren<CarControllerInput>(true);
        }
    }
    // Hidden schemes are initialised too, so SelectControl can switch to any of them later just by
    // activating its object.
    for (const auto& scheme : AllControls) {
        if (scheme) scheme->Init(UserInput.get());
    }
}

void MobileUI::Start() {
    if (!PlayerController) PlayerController = GetComponentInParent<game::PlayerController>(true);
    engine::Ref<MobileUI> self = this;
    Wire(SelectNextControl.get(), [self] {
        if (self) self->OnSelectNextControl();
    });
    // With nothing stored, the first scheme is used. SelectControl corrects an index out of range,
    // so the raw value can be passed on.
    SelectedIndex = engine::PlayerPrefs::GetInt(PrefKeys::MobileControlsIndex, 0);
    SelectControl(SelectedIndex);
    WireUtilityButtons();
}

// Adds listeners without removing earlier ones, so it must run once per HUD; a second run would
// make each click act twice. It reads UserInput at this moment, and an input assigned later would
// not reach these buttons.
void MobileUI::WireUtilityButtons() {
    CarControllerInput* input = UserInput.get();
    Wire(NextGearBtn.get(), input, &CarControllerInput::NextGear);
    Wire(PrevGearBtn.get(), input, &CarControllerInput::PrevGear);
    Wire(SwitchLightsBtn.get(), input, &CarControllerInput::SwitchLights);
    Wire(SwitchLeftTurnSignalBtn.get(), input, &CarControllerInput::SwitchLeftTurnSignal);
    Wire(SwitchRightTurnSignalBtn.get(), input, &CarControllerInput::SwitchRightTurnSignal);
    Wire(SwitchAlarmBtn.get(), input, &CarControllerInput::SwitchAlarm);
    Wire(ConnectTrailerBtn.get(), input, &CarControllerInput::ConnectTrailer);
    Wire(ResetCarBtn.get(), input, &CarControllerInput::ResetCar);
    Wire(ChangeViewBtn.get(), input, &CarControllerInput::ChangeView);
    Wire(RestoreCarBtn.get(), input, &CarControllerInput::RestoreCar);
    // The controller is looked up at the click, not captured here, so the button works with
    // whichever instance exists then.
    Wire(RestartSceneBtn.get(), [] {
        if (GameController* gc = GameController::Instance()) gc->RestartScene();
    });
    Wire(SetNextCarBtn.get(), [] {
        if (GameController* gc = GameController::Instance()) gc->SetNextCar();
    });
    if (ExitFromCar) {
        // Whether leaving the car is possible is asked once, here. Without a rig, or when the rig
        // refuses, the button is hidden and gets no listener.
        const bool canExit = PlayerController && PlayerController->CanExitFromCar();
        ExitFromCar->gameObject().SetActive(canExit);
        if (canExit) {
            engine::Ref<game::PlayerController> rig = PlayerController;
            Wire(ExitFromCar.get(), [rig] {
                if (rig) rig->ExitFromCar();
            });
        }
    }
}

// The index must lie within AllControls, as it is not checked here; an empty entry is skipped.
void MobileUI::SetSchemeActive(int i, bool active) {
    if (BaseControls* scheme = AllControls[static_cast<size_t>(i)].get()) scheme->gameObject().SetActive(active);
}

// Shows the scheme at the index and hides the others. It does not store the choice, so a corrected
// index lasts only until the settings are read again.
void MobileUI::SelectControl(int index) {
    const int count = static_cast<int>(AllControls.size());
    if (count == 0) return;
    // A stored index this HUD does not have (another build's, or a damaged file) would show no
    // controls at all: fall back to the first scheme.
    if (index < 0 || index >= count) index = 0;
    SelectedIndex = index;
    for (int i = 0; i < count; ++i) {
        SetSchemeActive(i, i == index);
        // The label shows the scheme object's own name, so renaming that object in the scene
        // changes the text the player sees. An empty entry leaves the label as it was.
        if (i == index && CurrentControlText && AllControls[static_cast<size_t>(i)]) {
            CurrentControlText->setText(AllControls[static_cast<size_t>(i)]->gameObject().name());
        }
    }
    if (BaseControls* first = AllControls.front().get()) {
        // The variant shows scheme 0 without its steering buttons; every other choice gives
        // them back, or scheme 0 would be left unable to steer after the variant.
        const bool variant = index == JoystickVariant;
        // This has to follow the loop above, which has just hidden scheme 0 because its index is
        // not the selected one.
        if (variant) first->gameObject().SetActive(true);
        engine::Transform& t = first->transform();
        for (int child : kHiddenInVariant) {
            // The children are found by position, so reordering scheme 0's children would hide the
            // wrong ones. A scheme with too few children is left alone.
            if (child < t.childCount()) t.GetChild(child)->gameObject().SetActive(!variant);
        }
    }
}

void MobileUI::OnSelectNextControl() {
    const int count = static_cast<int>(AllControls.size());
    if (count == 0) return;
    // The bounds passed are the first and last index: with four schemes, 2 leads to 3, and 3 asks
    // for 4, which wraps to 0.
    SelectedIndex = MathExtentions::Repeat(SelectedIndex + 1, 0, count - 1);
    engine::PlayerPrefs::SetInt(PrefKeys::MobileControlsIndex, SelectedIndex);
    engine::PlayerPrefs::Save();
    SelectControl(SelectedIndex);
}

void MobileUI::_changeCam() {
    if (UserInput) UserInput->ChangeView();
}

SKY_COMPONENT(MobileUI, engine::Component) {
    t.Field("UserInput", &MobileUI::UserInput);
    t.Field("PlayerController", &MobileUI::PlayerController);
    t.Field("CurrentControlText", &MobileUI::CurrentControlText);
    t.Field("AllControls", &MobileUI::AllControls);
    t.Field("NextGearBtn", &MobileUI::NextGearBtn);
    t.Field("PrevGearBtn", &MobileUI::PrevGearBtn);
    t.Field("SwitchLightsBtn", &MobileUI::SwitchLightsBtn);
    t.Field("SwitchLeftTurnSignalBtn", &MobileUI::SwitchLeftTurnSignalBtn);
    t.Field("SwitchRightTurnSignalBtn", &MobileUI::SwitchRightTurnSignalBtn);
    t.Field("SwitchAlarmBtn", &MobileUI::SwitchAlarmBtn);
    t.Field("ConnectTrailerBtn", &MobileUI::ConnectTrailerBtn);
    t.Field("ResetCarBtn", &MobileUI::ResetCarBtn);
    t.Field("ChangeViewBtn", &MobileUI::ChangeViewBtn);
    t.Field("RestoreCarBtn", &MobileUI::RestoreCarBtn);
    t.Field("RestartSceneBtn", &MobileUI::RestartSceneBtn);
    t.Field("SetNextCarBtn", &MobileUI::SetNextCarBtn);
    t.Field("ExitFromCar", &MobileUI::ExitFromCar);
    t.Field("SelectedIndex", &MobileUI::SelectedIndex);
    t.Field("SelectNextControl", &MobileUI::SelectNextControl);
    t.Op("SelectControl", &MobileUI::SelectControl);
    t.Op("OnSelectNextControl", &MobileUI::OnSelectNextControl);
    t.Op("_changeCam", &MobileUI::_changeCam);
}

}  // namespace game

/*
 * Steers and drives the player's vehicle from on-screen buttons or a joystick. Button callbacks,
 * the named operations and the stick all write the same steering target, so the latest write wins;
 * while the stick is held, Update rewrites it every frame. Calls without a bound input are
 * ignored.
 */
#include "game/hud/ButtonControls.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "game/common/IRaceSession.h"
#include "game/hud/ButtonCustom.h"

namespace game {

// Schemes add themselves on waking and are not removed on destruction; FirstActive drops the dead
// entries.
void ButtonControls::Awake() { woken_.emplace_back(this); }

ButtonControls* ButtonControls::FirstActive() {
    // Empty references go first, because the loop below uses each entry without a null check.
    std::erase_if(woken_, [](const engine::Ref<ButtonControls>& s) { return !s; });
    ButtonControls* first = nullptr;
    for (ButtonControls* s : woken_) {
        engine::GameObject& go = s->gameObject();
        if (go.IsTemplate() || go.IsPendingDestroy() || !go.activeInHierarchy()) continue;
        // The lowest instance ID wins, so the choice does not depend on waking order: of active
        // schemes 12 and 7, 7 is returned.
        if (!first || go.GetInstanceID() < first->gameObject().GetInstanceID()) first = s;
    }
    return first;
}

void ButtonControls::Init(CarControllerInput* userInput) {
    // The base stores the input first, since the bindings below copy it.
    BaseControls::Init(userInput);
    BindCommonButtons(AccelerationBtn.get(), BrakeReverseBtn.get(), HandBrakeBtn.get(), BoostBtn.get());
    BindHover(LeftSteerBtn.get(), [](CarControllerInput& in) { in.TargetHorizontal = -1.0f; },
              [](CarControllerInput& in) { in.TargetHorizontal = 0.0f; });
    BindHover(RightSteerBtn.get(), [](CarControllerInput& in) { in.TargetHorizontal = 1.0f; },
              [](CarControllerInput& in) { in.TargetHorizontal = 0.0f; });
}

void ButtonControls::Update() {
    // While the stick is not held nothing is written here, so the steering buttons keep control.
    if (!_joy || !_joystick || !UserInput()) return;
    // The held stick decides, centre included: a finger brought back to the middle rides straight.
    UserInput()->TargetHorizontal = _joystick->Horizontal();
}

void ButtonControls::Leftcontroldown() {
    if (UserInput()) UserInput()->TargetHorizontal = -1.0f;
}
void ButtonControls::Rightcontroldown() {
    if (UserInput()) UserInput()->TargetHorizontal = 1.0f;
}
// Centres the steering whichever side was held.
void ButtonControls::LeftcontrolUp() {
    if (UserInput()) UserInput()->TargetHorizontal = 0.0f;
}
// Passes x on as it is, without clamping it to -1..1.
void ButtonControls::LeftcontrolCOmplete(float x) {
    if (UserInput()) UserInput()->TargetHorizontal = x;
}
void ButtonControls::BosstDown() {
    if (UserInput()) UserInput()->SetBoost(true);
}
void ButtonControls::BosstUp() {
    if (UserInput()) UserInput()->SetBoost(false);
}

// The race controller keeps the flag of the scheme it knows; the stick sets its own as well, so it
// steers on a scene without a race, and in a race whichever scheme the controller found.
void ButtonControls::joyTrue() {
    // Set before the race is looked up, so the stick works without one.
    _joy = true;
    if (IRaceSession* race = IRaceSession::Current()) race->joystickTrue();
}
void ButtonControls::joyFalse() {
    _joy = false;
    if (IRaceSession* race = IRaceSession::Current()) race->joystickFalse();
}

SKY_COMPONENT(ButtonControls, game::BaseControls) {
    t.Field("AccelerationBtn", &ButtonControls::AccelerationBtn);
    t.Field("BrakeReverseBtn", &ButtonControls::BrakeReverseBtn);
    t.Field("LeftSteerBtn", &ButtonControls::LeftSteerBtn);
    t.Field("RightSteerBtn", &ButtonControls::RightSteerBtn);
    t.Field("HandBrakeBtn", &ButtonControls::HandBrakeBtn);
    t.Field("BoostBtn", &ButtonControls::BoostBtn);
    t.Field("_joystick", &ButtonControls::_joystick);
    t.Field("_joy", &ButtonControls::_joy);
    // These operations are registered under the spellings in quotes, which are separate from the
    // method names and do not follow a rename.
    t.Op("Leftcontroldown", &ButtonControls::Leftcontroldown);
    t.Op("Rightcontroldown", &ButtonControls::Rightcontroldown);
    t.Op("LeftcontrolUp", &ButtonControls::LeftcontrolUp);
    t.Op("LeftcontrolCOmplete", &ButtonControls::LeftcontrolCOmplete);
    t.Op("BosstDown", &ButtonControls::BosstDown);
    t.Op("BosstUp", &ButtonControls::BosstUp);
    t.Op("joyTrue", &ButtonControls::joyTrue);
    t.Op("joyFalse", &ButtonControls::joyFalse);
}

}  // namespace game

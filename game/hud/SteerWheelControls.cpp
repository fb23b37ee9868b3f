/*
 * Joins the on-screen wheel and the pedal buttons to the car's input. Init passes the input to the
 * wheel, which needs it to reach the vehicle, and binds the buttons; from then on Update copies
 * the wheel's output into the input each frame.
 */
#include "game/hud/SteerWheelControls.h"

#include "engine/data/Reflect.h"
#include "game/hud/ButtonCustom.h"

namespace game {

void SteerWheelControls::Init(CarControllerInput* userInput) {
    BaseControls::Init(userInput);
    if (SteerWheelUI) SteerWheelUI->setUserInput(userInput);
    BindCommonButtons(AccelerationBtn.get(), BrakeReverseBtn.get(), HandBrakeBtn.get(), BoostBtn.get());
}

void SteerWheelControls::Update() {
    // With either one missing, the target steering keeps its last value.
    if (UserInput() && SteerWheelUI) UserInput()->TargetHorizontal = SteerWheelUI->HorizontalControl();
}

SKY_COMPONENT(SteerWheelControls, game::BaseControls) {
    t.Field("SteerWheelUI", &SteerWheelControls::SteerWheelUI);
    t.Field("AccelerationBtn", &SteerWheelControls::AccelerationBtn);
    t.Field("BrakeReverseBtn", &SteerWheelControls::BrakeReverseBtn);
    t.Field("HandBrakeBtn", &SteerWheelControls::HandBrakeBtn);
    t.Field("BoostBtn", &SteerWheelControls::BoostBtn);
}

}  // namespace game

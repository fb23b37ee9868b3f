#pragma once
// SteerWheelControls: the steering-wheel scheme: a wheel on screen (SteerWheelUI) with the pedal,
// hand-brake and boost buttons. Each frame the target steering takes the wheel's output.
#include "game/hud/BaseControls.h"
#include "game/hud/SteerWheelUI.h"

namespace game {

class SteerWheelControls : public BaseControls {
public:
    engine::Ref<game::SteerWheelUI> SteerWheelUI;
    engine::Ref<ButtonCustom> AccelerationBtn;
    engine::Ref<ButtonCustom> BrakeReverseBtn;
    engine::Ref<ButtonCustom> HandBrakeBtn;
    engine::Ref<ButtonCustom> BoostBtn;

    bool WantsUpdates() const override { return true; }
    void Init(CarControllerInput* userInput) override;
    void Update() override;
};

}  // namespace game

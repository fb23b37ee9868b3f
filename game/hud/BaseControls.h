#pragma once
// BaseControls: one touch-control scheme of the HUD. Init hands it the player's input, which it
// writes into; a scheme sets up its buttons there. The base only keeps the input (a scheme of
// its own, such as the joystick variant's stick, needs nothing more).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/vehicle/CarControllerInput.h"

namespace game {

class ButtonCustom;

class BaseControls : public engine::Component {
public:
    CarControllerInput* UserInput() const { return userInput_.get(); }

    bool WantsUpdates() const override { return false; }
    virtual void Init(CarControllerInput* userInput);

protected:
    // Wires one button's on and off actions on the input: BindPress to its press and release
    // (the pedals), BindHover to a finger entering and leaving it (hand brake, boost, steering).
    // A missing button is skipped.
    void BindPress(ButtonCustom* button, std::function<void(CarControllerInput&)> on, std::function<void(CarControllerInput&)> off);
    void BindHover(ButtonCustom* button, std::function<void(CarControllerInput&)> on, std::function<void(CarControllerInput&)> off);
    // The pedals, hand brake and boost, which every scheme that has them wires the same way.
    void BindCommonButtons(ButtonCustom* acceleration, ButtonCustom* brakeReverse, ButtonCustom* handBrake, ButtonCustom* boost);

private:
    engine::Ref<CarControllerInput> userInput_;
};

}  // namespace game

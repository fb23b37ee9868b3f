/*
 * Connects HUD buttons to the player's input for the control schemes built on it. A scheme calls
 * Init first, then binds its buttons; each binding wraps an action so that it runs only while the
 * input still exists.
 */
#include "game/hud/BaseControls.h"

#include "engine/data/Reflect.h"
#include "game/hud/ButtonCustom.h"

namespace game {

namespace {

// The input is looked up when the callback runs: the rig may have lost it since.
std::function<void()> OnInput(engine::Ref<CarControllerInput> input, std::function<void(CarControllerInput&)> act) {
    // Captures the Ref and the action by value, because the callback runs long after the binding
    // call has returned.
    return [input, act = std::move(act)] {
        if (CarControllerInput* in = input.get()) act(*in);
    };
}

}  // namespace

// Has to run before any binding: the callbacks copy the input held at that moment, and a later
// change does not reach them.
void BaseControls::Init(CarControllerInput* userInput) { userInput_ = userInput; }

void BaseControls::BindPress(ButtonCustom* button, std::function<void(CarControllerInput&)> on,
                             std::function<void(CarControllerInput&)> off) {
    if (!button) return;
    // Added to the button's action with +=, so handlers already there are kept.
    button->OnPointerDownAction += OnInput(userInput_, std::move(on));
    button->OnPointerUpAction += OnInput(userInput_, std::move(off));
}

void BaseControls::BindHover(ButtonCustom* button, std::function<void(CarControllerInput&)> on,
                             std::function<void(CarControllerInput&)> off) {
    if (!button) return;
    button->OnPointerEnterAction += OnInput(userInput_, std::move(on));
    button->OnPointerExitAction += OnInput(userInput_, std::move(off));
}

void BaseControls::BindCommonButtons(ButtonCustom* acceleration, ButtonCustom* brakeReverse, ButtonCustom* handBrake,
                                     ButtonCustom* boost) {
    // Pedals are all or nothing: 1 while pressed, 0 on release.
    BindPress(acceleration, [](CarControllerInput& in) { in.SetAcceleration(1.0f); },
              [](CarControllerInput& in) { in.SetAcceleration(0.0f); });
    BindPress(brakeReverse, [](CarControllerInput& in) { in.SetBrakeReverse(1.0f); },
              [](CarControllerInput& in) { in.SetBrakeReverse(0.0f); });
    BindHover(handBrake, [](CarControllerInput& in) { in.SetHandBrake(true); },
              [](CarControllerInput& in) { in.SetHandBrake(false); });
    BindHover(boost, [](CarControllerInput& in) { in.SetBoost(true); }, [](CarControllerInput& in) { in.SetBoost(false); });
}

SKY_COMPONENT(BaseControls, engine::Component) {}

}  // namespace game

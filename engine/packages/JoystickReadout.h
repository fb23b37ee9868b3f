#pragma once
// JoystickReadout: writes a joystick's values into a text each frame ("X +0.42", "Y -0.10"), and
// what TouchInput reads for the joystick's axes, for demos and for checking a layout by hand.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Joystick;
class Text;

class JoystickReadout : public Component {
public:
    void Update() override;

private:
    friend struct JoystickReadoutFields;
    Ref<Joystick> joystick_;
    Ref<Text> text_;
};

}  // namespace engine

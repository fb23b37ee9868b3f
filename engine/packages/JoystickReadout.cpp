/*
 * Rebuilds the whole text on every update: the stick's own values first, then what TouchInput
 * returns for each named axis, and a last line while the stick is held.
 */
#include "engine/packages/JoystickReadout.h"

#include <cstdio>

#include "engine/data/Reflect.h"
#include "engine/packages/Joystick.h"
#include "engine/packages/TouchInput.h"
#include "engine/ui/Text.h"

namespace engine {

void JoystickReadout::Update() {
    Joystick* j = joystick_.get();
    Text* t = text_.get();
    // With either reference unset, the text keeps what it last showed.
    if (!j || !t) return;
    char line[160];
    std::snprintf(line, sizeof line, "X %+.2f\nY %+.2f", static_cast<double>(j->Horizontal()),
                  static_cast<double>(j->Vertical()));
    std::string s = line;
    // What the input layer reads: the stick while it is held, else the keys.
    for (const std::string& axis : {j->horizontalAxisName(), j->verticalAxisName()}) {
        if (axis.empty()) continue;
        // line can be reused because s already holds a copy. axis[0] relies on the empty check
        // above; "Horizontal" at 0.5 prints as "H axis +0.50".
        std::snprintf(line, sizeof line, "\n%c axis %+.2f", axis[0], static_cast<double>(TouchInput::GetAxis(axis)));
        s += line;
    }
    if (j->pressed()) s += "\nheld";
    t->setText(std::move(s));
}

struct JoystickReadoutFields {
    static void Reflect(TypeBuilder<JoystickReadout>& t) {
        t.Field("joystick", &JoystickReadout::joystick_);
        t.Field("text", &JoystickReadout::text_);
    }
};

SKY_COMPONENT(JoystickReadout, Component) { JoystickReadoutFields::Reflect(t); }

}  // namespace engine

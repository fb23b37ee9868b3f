/*
 * Registers the five pointer events with reflection as fields under the keys scene data uses; the
 * registering struct is a friend because the events are private.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/data/Reflect.h"

namespace engine {

struct EventTriggerFields {
    static void Reflect(TypeBuilder<EventTrigger>& t) {
        t.Field("pointerEnter", &EventTrigger::enter_);
        t.Field("pointerExit", &EventTrigger::exit_);
        t.Field("pointerDown", &EventTrigger::down_);
        t.Field("pointerUp", &EventTrigger::up_);
        t.Field("pointerClick", &EventTrigger::click_);
    }
};

SKY_COMPONENT(EventTrigger, Component) { EventTriggerFields::Reflect(t); }

}  // namespace engine

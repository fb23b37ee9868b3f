/*
 * Registers the test components' fields and operations by name for the engine's reflection, and
 * keeps the journal they write to.
 */
#include "tests/support/TestComponents.h"

#include "engine/data/Reflect.h"

namespace testing_support {

// One journal for the whole process; entries stay until a test clears them.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Recorder::Awake() {
    Note("Awake");
    if (keepAcrossLoads) DontDestroyOnLoad(&gameObject());
}

void Recorder::Update() {
    // Noted before the hook runs, so anything the hook logs comes after this entry.
    Note("Update");
    if (onUpdate) onUpdate(*this);
}

SKY_COMPONENT(Recorder, engine::Component) {
    t.Field("label", &Recorder::label);
    t.Field("keepAcrossLoads", &Recorder::keepAcrossLoads);
    t.Op("Ping", &Recorder::Ping);
    t.Op("SetLabel", &Recorder::SetLabel);
}

SKY_COMPONENT(Linker, engine::Component) {
    t.Field("number", &Linker::number);
    t.Field("partner", &Linker::partner);
    t.Field("outside", &Linker::outside);
    t.Field("points", &Linker::points);
}

}  // namespace testing_support

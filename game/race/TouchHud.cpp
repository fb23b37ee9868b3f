/*
 * Finds HUD components by registered type name and runs their operations by name, so neither HUD
 * class is included here. The finders yield a component pointer, which the action functions take
 * back and pass to Call.
 */
#include "game/race/TouchHud.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace game::touch_hud {

namespace {

engine::Component* FindByTypeName(const char* name) {
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(name);
    if (!type) return nullptr;
    for (engine::Component* c : engine::FindObjectsOfType<engine::Component>()) {
        const engine::TypeInfo* info = c->typeInfo();
        // IsA accepts derived types too, so a component whose class extends the named one also
        // matches.
        if (info && info->IsA(*type)) return c;
    }
    return nullptr;
}

// False covers a null target, a missing type description and an unknown operation name; otherwise
// the registry's own result is returned.
bool Call(engine::Component* target, const char* op, const engine::OpArg& arg = {}) {
    if (!target) return false;
    const engine::TypeInfo* info = target->typeInfo();
    const engine::OpInfo* found = info ? info->FindOp(op) : nullptr;
    return found && engine::TypeRegistry::Call(*target, *found, arg);
}

}  // namespace

engine::Component* FindButtonControls() { return FindByTypeName("ButtonControls"); }
engine::Component* FindMobileUI() { return FindByTypeName("MobileUI"); }

// The string must match the registered spelling exactly; a mismatch compiles and simply returns
// false.
bool BoostDown(engine::Component* buttonControls) { return Call(buttonControls, "BosstDown"); }
bool BoostUp(engine::Component* buttonControls) { return Call(buttonControls, "BosstUp"); }

// The scheme's joystick flag is a plain field with no operation to reach it by name.
bool SetJoystickSteering(engine::Component*, bool) { return false; }

bool SelectControl(engine::Component* mobileUI, int index) { return Call(mobileUI, "SelectControl", engine::OpArg{index}); }

}  // namespace game::touch_hud

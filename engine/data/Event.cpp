/*
 * Runs the calls bound in scene data in list order, skipping one whose target is null or whose
 * operation is unset; a failed call is logged and the rest still run.
 */
#include "engine/data/Event.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

void EventBase::InvokePersistent(const OpArg& eventArg) const {
    // Copy: a call may rebind or destroy things.
    const std::vector<PersistentCall> calls = calls_;
    for (const PersistentCall& call : calls) {
        Object* target = call.target.get();
        if (!target || !call.op) continue;
        std::string why;
        if (!TypeRegistry::Call(*target, *call.op, call.passEventArg ? eventArg : call.arg, &why)) {
            Debug::LogError(Format("Event call to {0} on '{1}' failed: {2}", call.op->name, target->name(), why));
        }
    }
}

}  // namespace engine

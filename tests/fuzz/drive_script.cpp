// Drive scripts of --drive: accepted ones are bounded and in time order.
#include "app/DriveRun.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input as a drive script and, if it is accepted, checks its invariants; a refused
// input ends the run quietly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::DriveScript script;
    std::string error;
    if (!app::ParseDriveScript(fuzz::Text(data, size), "drive.json", script, error)) return 0;
    if (script.steps.empty() || script.end > app::kMaxDriveSeconds || script.end < script.steps.back().t) {
        fuzz::Broken("an accepted script that is empty, too long or ends before its last step");
    }
    // Starts at the second step, so a single step passes; equal times are allowed.
    for (size_t i = 1; i < script.steps.size(); ++i) {
        if (script.steps[i].t < script.steps[i - 1].t) fuzz::Broken("accepted steps out of time order");
    }
    return 0;
}

// The stored settings file: whatever is kept of it writes out and reads back the same.
#include <cstring>
#include <vector>

#include "engine/platform/PrefsFile.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::prefs_file::DroppedValue;
using engine::prefs_file::Table;

// Parses the input, serialises what was kept and parses that again, then compares both tables key
// by key. Entries dropped by the first parse are no failure, but the second parse must drop
// nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    std::vector<DroppedValue> dropped;
    const auto table = engine::prefs_file::Parse(fuzz::Text(data, size), reason, dropped);
    if (!table) {
        if (reason.empty()) fuzz::Broken("a refused file without a reason");
        return 0;
    }
    std::vector<DroppedValue> droppedAgain;
    const auto again = engine::prefs_file::Parse(engine::prefs_file::Serialize(*table), reason, droppedAgain);
    if (!again || !droppedAgain.empty()) fuzz::Broken("what was kept does not read back");
    if (again->size() != table->size()) fuzz::Broken("keys lost on the way back");
    for (const auto& [key, value] : *table) {
        const auto it = again->find(key);
        // The type index is compared first, because std::get below throws if a variant holds the
        // other type.
        if (it == again->end() || it->second.index() != value.index()) fuzz::Broken("a key came back different");
        // Floats are compared by their bytes: with !=, a NaN would differ from itself and -0 would
        // pass for 0.
        if (value.index() == 0 ? std::get<int>(it->second) != std::get<int>(value)
                               : std::memcmp(&std::get<float>(it->second), &std::get<float>(value), sizeof(float)) != 0) {
            fuzz::Broken("a value came back different");
        }
    }
    return 0;
}

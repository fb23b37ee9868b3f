/*
 * Turns the JSON key list of a curve into two parallel arrays, times and values, replacing
 * whatever they held before.
 */
#include "engine/anim/AnimFields.h"

namespace engine::animfields {

void LoadKeys(const Json& v, LoadContext& ctx, std::vector<float>& times, std::vector<Vector3>& values) {
    if (!v.is_array()) ctx.Fail(v, "expected keys [[time, [x, y, z]], ...]");
    times.clear();
    values.clear();
    for (const Json& key : v) {
        if (!key.is_array() || key.size() != 2) ctx.Fail(key, "a key is [time, [x, y, z]]");
        const float time = fields::Number(key[0], ctx);
        if (time < 0.0f) ctx.Fail(key[0], "key times start at 0");
        // Equal times fail as well as falling ones: 0, 0.5, 0.5 is refused at the third key.
        if (!times.empty() && time <= times.back()) ctx.Fail(key[0], "key times must rise");
        Vector3 value;
        fields::Numbers(key[1], ctx, &value.x, 3, "xyz", 3);
        times.push_back(time);
        values.push_back(value);
    }
}

}  // namespace engine::animfields

#pragma once
// Scene-data forms of clip keys: [[time, [x, y, z]], ...] (rotations as Euler degrees), times
// rising. Include after engine/data/FieldTraits.h in the .cpp files that register clip fields.
#include "engine/anim/AnimationClip.h"
#include "engine/data/FieldTraits.h"

namespace engine {

namespace animfields {
// Reads the key list into times and xyz triples; fails on a bad shape or falling times.
void LoadKeys(const Json& v, LoadContext& ctx, std::vector<float>& times, std::vector<Vector3>& values);
}  // namespace animfields

template <>
struct FieldTraits<PositionKeys> {
    static std::string TypeName() { return "position keys"; }
    static void Load(PositionKeys& k, const Json& v, LoadContext& ctx) { animfields::LoadKeys(v, ctx, k.times, k.values); }
    static void Copy(const PositionKeys& s, PositionKeys& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<RotationKeys> {
    static std::string TypeName() { return "rotation keys"; }
    static void Load(RotationKeys& k, const Json& v, LoadContext& ctx) {
        std::vector<Vector3> euler;
        animfields::LoadKeys(v, ctx, k.times, euler);
        k.values.clear();
        for (const Vector3& e : euler) k.values.push_back(Quaternion::Euler(e));
    }
    static void Copy(const RotationKeys& s, RotationKeys& t, const CopyContext&) { t = s; }
};

}  // namespace engine

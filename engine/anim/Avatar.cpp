/*
 * Looks up humanoid bones by number, name and path. Two tables indexed by the enum value carry the
 * work: one holds names, the other pointers to the path members of Avatar, so reading, writing and
 * the human check all use the same index. The registration at the end exposes those members as
 * asset fields under the same names.
 */
#include "engine/anim/Avatar.h"

#include "engine/data/Reflect.h"

namespace engine {

namespace {
// Order must follow the HumanBodyBones numbers: entry 17 has to be LeftHand, or names and paths
// drift apart.
const char* const kBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",     "RightFoot",
    "Spine",         "Chest",         "Neck",          "Head",          "LeftShoulder",  "RightShoulder", "LeftUpperArm",
    "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",      "RightHand"};
// BonePath returns a reference, so its out-of-range answer needs a string that outlives the call.
const std::string kNoPath;
// Same order as kBoneNames; entry i is the member that stores the path of bone i.
std::string Avatar::* const kMembers[kHumanBoneCount] = {
    &Avatar::Hips,
    &Avatar::LeftUpperLeg,
    &Avatar::RightUpperLeg,
    &Avatar::LeftLowerLeg,
    &Avatar::RightLowerLeg,
    &Avatar::LeftFoot,
    &Avatar::RightFoot,
    &Avatar::Spine,
    &Avatar::Chest,
    &Avatar::Neck,
    &Avatar::Head,
    &Avatar::LeftShoulder,
    &Avatar::RightShoulder,
    &Avatar::LeftUpperArm,
    &Avatar::RightUpperArm,
    &Avatar::LeftLowerArm,
    &Avatar::RightLowerArm,
    &Avatar::LeftHand,
    &Avatar::RightHand};
}  // namespace

std::string_view HumanBoneName(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    // None (-1) and LastBone (19) both fall outside the tables and give an empty view.
    return i >= 0 && i < kHumanBoneCount ? kBoneNames[i] : std::string_view();
}

HumanBodyBones HumanBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        // Exact, case-sensitive match: "hips" finds nothing and gives None.
        if (name == kBoneNames[i]) return static_cast<HumanBodyBones>(i);
    }
    return HumanBodyBones::None;
}

bool HumanBoneRequired(HumanBodyBones bone) {
    return bone != HumanBodyBones::LeftShoulder && bone != HumanBodyBones::RightShoulder && bone != HumanBodyBones::None;
}

const std::string& Avatar::BonePath(HumanBodyBones bone) const {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? this->*kMembers[i] : kNoPath;
}

void Avatar::SetBonePath(HumanBodyBones bone, std::string path) {
    const int i = static_cast<int>(bone);
    // An out-of-range bone is ignored and the path dropped.
    if (i >= 0 && i < kHumanBoneCount) this->*kMembers[i] = std::move(path);
}

bool Avatar::isHuman() const {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        // Indices 11 and 12, the shoulders, are passed over; one other empty path is enough to
        // fail.
        if (HumanBoneRequired(static_cast<HumanBodyBones>(i)) && (this->*kMembers[i]).empty()) return false;
    }
    return true;
}

SKY_ASSET(Avatar, ScriptableObject) {
    t.Field("Hips", &Avatar::Hips);
    t.Field("LeftUpperLeg", &Avatar::LeftUpperLeg);
    t.Field("RightUpperLeg", &Avatar::RightUpperLeg);
    t.Field("LeftLowerLeg", &Avatar::LeftLowerLeg);
    t.Field("RightLowerLeg", &Avatar::RightLowerLeg);
    t.Field("LeftFoot", &Avatar::LeftFoot);
    t.Field("RightFoot", &Avatar::RightFoot);
    t.Field("Spine", &Avatar::Spine);
    t.Field("Chest", &Avatar::Chest);
    t.Field("Neck", &Avatar::Neck);
    t.Field("Head", &Avatar::Head);
    t.Field("LeftShoulder", &Avatar::LeftShoulder);
    t.Field("RightShoulder", &Avatar::RightShoulder);
    t.Field("LeftUpperArm", &Avatar::LeftUpperArm);
    t.Field("RightUpperArm", &Avatar::RightUpperArm);
    t.Field("LeftLowerArm", &Avatar::LeftLowerArm);
    t.Field("RightLowerArm", &Avatar::RightLowerArm);
    t.Field("LeftHand", &Avatar::LeftHand);
    t.Field("RightHand", &Avatar::RightHand);
}

}  // namespace engine

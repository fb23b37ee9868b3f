#pragma once
// Avatar: the humanoid bone map of a rig, as paths from the animator's object, so clips can key
// bones by their humanoid name and the IK pass knows each limb. Content: an asset
//   {"type": "Avatar", "Hips": "Hips", "Spine": "Hips/Spine", "LeftHand": "Hips/.../LeftHand", ...}
// Shoulders are optional; every other bone must be mapped for the rig to count as human.
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace engine {

// Fixed numbers, so game code and content can index bones by them.
enum class HumanBodyBones {
    None = -1,
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
    LastBone = 19
};
SKY_ENUM(HumanBodyBones, {"None", -1}, {"Hips", 0}, {"LeftUpperLeg", 1}, {"RightUpperLeg", 2}, {"LeftLowerLeg", 3},
         {"RightLowerLeg", 4}, {"LeftFoot", 5}, {"RightFoot", 6}, {"Spine", 7}, {"Chest", 8}, {"Neck", 9},
         {"Head", 10}, {"LeftShoulder", 11}, {"RightShoulder", 12}, {"LeftUpperArm", 13}, {"RightUpperArm", 14},
         {"LeftLowerArm", 15}, {"RightLowerArm", 16}, {"LeftHand", 17}, {"RightHand", 18})

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
SKY_ENUM(AvatarIKGoal, {"LeftFoot", 0}, {"RightFoot", 1}, {"LeftHand", 2}, {"RightHand", 3})

enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };
SKY_ENUM(AvatarIKHint, {"LeftKnee", 0}, {"RightKnee", 1}, {"LeftElbow", 2}, {"RightElbow", 3})

constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);
// "LeftHand" for HumanBodyBones::LeftHand; empty for None.
std::string_view HumanBoneName(HumanBodyBones bone);
HumanBodyBones HumanBoneFromName(std::string_view name);
// Shoulders may stay unmapped.
bool HumanBoneRequired(HumanBodyBones bone);

class Avatar : public ScriptableObject {
public:
    const std::string& BonePath(HumanBodyBones bone) const;
    void SetBonePath(HumanBodyBones bone, std::string path);
    // Every required bone has a path.
    bool isHuman() const;
    bool isValid() const { return isHuman(); }

    // One path per bone, named as HumanBodyBones (scene data uses these names).
    std::string Hips;
    std::string LeftUpperLeg;
    std::string RightUpperLeg;
    std::string LeftLowerLeg;
    std::string RightLowerLeg;
    std::string LeftFoot;
    std::string RightFoot;
    std::string Spine;
    std::string Chest;
    std::string Neck;
    std::string Head;
    std::string LeftShoulder;
    std::string RightShoulder;
    std::string LeftUpperArm;
    std::string RightUpperArm;
    std::string LeftLowerArm;
    std::string RightLowerArm;
    std::string LeftHand;
    std::string RightHand;
};

}  // namespace engine

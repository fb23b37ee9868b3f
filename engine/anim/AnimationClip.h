#pragma once
// AnimationClip: a procedural clip keyed on a rig's transforms. Each curve animates one
// transform, named by a path from the animator's object ("Hips/Spine") or by its humanoid bone
// ("LeftUpperArm", through the animator's Avatar), with local position and/or local rotation
// keys. Keys hold at the ends; between keys values are interpolated linearly or smoothly (ease
// in and out at every key). Events call an operation by name on the components of the
// animator's object when playback passes their time.
//
//   {"name": "Wave", "length": 1.2, "loop": true, "interpolation": "Smooth",
//    "curves": [{"bone": "RightUpperArm", "rotation": [[0, [0, 0, 150]], [0.6, [0, 0, 120]], [1.2, [0, 0, 150]]]},
//               {"path": "Hips", "position": [[0, [0, 0.95, 0]]]}],
//    "events": [{"time": 0.6, "function": "Walk"}]}
// Rotation keys are Euler angles in degrees, turned into rotations at load.
#include <string>
#include <vector>

#include "engine/anim/Avatar.h"
#include "engine/core/Reflection.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class ClipInterpolation { Linear = 0, Smooth = 1 };
SKY_ENUM(ClipInterpolation, {"Linear", 0}, {"Smooth", 1})

struct PositionKeys {
    std::vector<float> times;
    std::vector<Vector3> values;
    bool empty() const { return times.empty(); }
    void Add(float time, const Vector3& value);
    Vector3 Evaluate(float time, ClipInterpolation mode) const;
};

struct RotationKeys {
    std::vector<float> times;
    std::vector<Quaternion> values;
    bool empty() const { return times.empty(); }
    void Add(float time, const Quaternion& value);
    Quaternion Evaluate(float time, ClipInterpolation mode) const;
};

struct BoneCurve {
    std::string path;                             // from the animator's object; "" with a bone
    HumanBodyBones bone = HumanBodyBones::None;   // or a humanoid bone through the avatar
    PositionKeys position;
    RotationKeys rotation;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<BoneCurve> curves;
    std::vector<AnimationEvent> events;

    // The clip's own time for a playback time: wrapped when looping, held at the ends otherwise.
    float ClipTime(float time) const;
};

}  // namespace engine

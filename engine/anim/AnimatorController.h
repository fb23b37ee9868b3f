#pragma once
// AnimatorController: the asset an Animator plays. Named states, each playing one clip or a 1D
// blend tree of clips along a float parameter; float, int, bool and trigger parameters with
// defaults; transitions between states (or from any state) when all their conditions hold,
// optionally only once the state has played to its exit time, cross-fading over a duration in
// seconds. A content file:
//   {"type": "AnimatorController",
//    "parameters": [{"name": "speed", "type": "Float", "defaultFloat": 2}, {"name": "grounded", "type": "Bool"}],
//    "clips": [{"name": "Ride", ...}, ...],                       (see AnimationClip.h)
//    "states": [{"name": "Ride", "motion": "Ride", "speedParameter": "speed"},
//               {"name": "Lean", "blendTree": {"parameter": "right", "children": [{"motion": "L", "threshold": -1}, ...]}}],
//    "transitions": [{"from": "Ride", "to": "Air", "duration": 0.2, "conditions": [{"parameter": "grounded", "mode": "IfNot"}]},
//                    {"from": "Any", ...}],
//    "defaultState": "Ride"}
// Names are checked at load: a state, clip or parameter that does not exist fails the file.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace engine {

// The numbers are fixed: code and content may store them.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
SKY_ENUM(AnimatorControllerParameterType, {"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9})

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
SKY_ENUM(AnimatorConditionMode, {"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6}, {"NotEqual", 7})

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    int nameHash = 0;  // set by Compile
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    int parameterIndex = -1;  // set by Compile
};

struct AnimatorTransition {
    std::string from;  // a state name, or "Any"
    std::string to;
    float duration = 0.25f;  // seconds of cross-fade
    float offset = 0.0f;     // normalized start time in the destination
    bool hasExitTime = false;
    float exitTime = 0.75f;  // normalized; below 1 it fires on every loop of a looping state
    bool canTransitionToSelf = false;  // for "Any"
    std::vector<AnimatorCondition> conditions;
    int fromIndex = -1, toIndex = -1;  // set by Compile; fromIndex -1 for "Any"
};

struct ChildMotion {
    std::string motion;
    float threshold = 0.0f;
    float timeScale = 1.0f;
    int clipIndex = -1;  // set by Compile
};

struct BlendTree {
    std::string parameter;
    std::vector<ChildMotion> children;  // sorted by threshold by Compile
    int parameterIndex = -1;
    // The two children around `value` (the same one at the ends) and the weight of the second.
    void Weights(float value, int& first, int& second, float& t) const;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    std::string motion;  // a clip name; or a blend tree
    BlendTree blendTree;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying speed
    int clipIndex = -1, speedParameterIndex = -1;
    int nameHash = 0, fullPathHash = 0, tagHash = 0;
    bool isBlendTree() const { return !blendTree.children.empty(); }
};

// The states list checks the whole controller once the file has loaded.
struct AnimatorStateList {
    std::vector<AnimatorState> items;
    class AnimatorController* owner = nullptr;
};

class AnimatorController : public ScriptableObject {
public:
    AnimatorController() { states.owner = this; }

    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimationClip> clips;
    AnimatorStateList states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    bool ikPass = true;        // the animator's IK pass runs (humanoid rigs only)

    // Resolves names into indices and checks them; false with the reason. Call again after
    // editing the lists in code. Animators compile their controller on first use.
    bool Compile(std::string& error);
    bool compiled() const { return compiled_; }

    int FindState(std::string_view name) const;  // by name or "Base Layer.name"; -1 if none
    int FindStateByHash(int hash) const;         // short or full-path hash
    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int hash) const;
    int FindClip(std::string_view name) const;
    int defaultStateIndex() const { return defaultIndex_; }
    // Seconds of one cycle of a state at speed 1; a blend tree averages its children's lengths by
    // their weights at the blend parameter's value.
    float StateLength(int state, float blendValue) const;

private:
    bool compiled_ = false;
    int defaultIndex_ = 0;
    std::unordered_map<int, int> parameterByHash_;
};

// The CRC-32 of a name, the id of a state or parameter.
int AnimatorStringToHash(std::string_view name);

// The humanoid layer's name, as in full-path state hashes.
inline constexpr std::string_view kBaseLayerName = "Base Layer";

}  // namespace engine

#pragma once
// Animator: plays an AnimatorController on the transforms below its object.
//
// Each frame, after every Update and before every LateUpdate, an enabled animator
//   1. advances its state (and a running cross-fade) by the frame time x speed x state speed,
//   2. takes the first transition whose conditions hold (consuming the triggers it used),
//   3. samples the state's clip or blend tree (blended with the next state while fading) and
//      writes the local poses of the animated transforms; transforms no clip of the controller
//      names are left alone; events passed on the way call their operation,
//   4. on a humanoid rig (an Avatar) with the controller's IK pass on: clears the IK weights,
//      calls OnAnimatorIK(0) on the enabled components of its object, which set goals, and
//      solves look-at, then feet and hands by two-bone IK.
// Scaled time by default (time scale 0 holds the pose); updateMode UnscaledTime ignores it.
// Unknown parameter names are reported once per animator and name, and otherwise ignored.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };
SKY_ENUM(AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 2})

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    float normalizedTime = 0.0f;  // whole cycles played plus the fraction of the current one
    float length = 0.0f;          // seconds of one cycle at speed 1
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    AnimatorController* runtimeAnimatorController() const { return controller_; }
    void setRuntimeAnimatorController(AnimatorController* controller);
    Avatar* avatar() const { return avatar_; }
    void setAvatar(Avatar* avatar);
    bool isHuman() const;
    // The controller's state machine has started (a controller is set and valid).
    bool isInitialized() const { return initialized_; }

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void setUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }
    bool applyRootMotion() const { return applyRootMotion_; }  // kept for game code; clips never move the root
    void setApplyRootMotion(bool v) { applyRootMotion_ = v; }
    bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
    void setKeepAnimatorStateOnDisable(bool v) { keepStateOnDisable_ = v; }

    // Parameters, by name or by StringToHash(name).
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    int parameterCount() const { return static_cast<int>(params_.size()); }

    // Jumps to a state. Without a time, a state that is already playing keeps playing.
    static constexpr float kNoTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kNoTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kNoTime);
    // Cross-fades over a fraction of the current state's length, or over seconds.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float normalizedTimeOffset = 0.0f);
    bool HasState(int layer, int stateHash) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return (void)layer, next_.state >= 0; }
    // The current state's name (empty before the first frame), handy in logs.
    std::string_view currentStateName() const;

    // Humanoid bones, through the avatar (null when unmapped or not human).
    Transform* GetBoneTransform(HumanBodyBones bone);

    // IK goals, set from OnAnimatorIK; world space; weights are cleared before each IK pass.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    // Where the elbow or knee should point.
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vector3 GetIKHintPosition(AvatarIKHint hint) const;
    float GetIKHintPositionWeight(AvatarIKHint hint) const;
    void SetLookAtPosition(const Vector3& position);
    // clampWeight 0 lets the head turn freely, 1 not at all (0.5: up to 90 degrees).
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);

    // Runs one animation step now with this frame time (tests, tools; the frame does it itself).
    void Evaluate(float deltaTime);
    // Forgets the bound transforms and the rest pose and binds again from the current pose.
    void Rebind();

private:
    friend struct AnimatorFields;
    struct Playback {
        int state = -1;
        float normalizedTime = 0.0f;
    };
    struct Channel {
        Ref<Transform> transform;
        Vector3 restPosition;
        Quaternion restRotation;
        bool hasPosition = false, hasRotation = false;  // animated by some clip
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f, rotationWeight = 0.0f;
    };
    struct Hint {
        Vector3 position;
        float weight = 0.0f;
    };
    struct LookAt {
        Vector3 position;
        float weight = 0.0f, body = 0.0f, head = 1.0f, eyes = 0.0f, clamp = 0.5f;
    };

    Routine Drive();
    bool EnsureReady();
    bool Ready() const;
    void BindBones();
    void Bind();
    void PlayState(std::string stateName);
    void TriggerByName(std::string name);
    void ResetStateMachine();
    int ParamIndex(std::string_view name, AnimatorControllerParameterType type, const char* what) const;
    int ParamIndex(int id, AnimatorControllerParameterType type, const char* what) const;
    void Report(const std::string& message) const;
    float StateSpeed(int state) const;
    float StateLength(int state) const;
    void Advance(Playback& p, float dt, float& previous);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void CheckTransitions(float previousNormalized);
    void StartTransition(int to, float duration, float offset);
    void JumpTo(int state, float normalizedTime);
    void SamplePose(const Playback& p, std::vector<Vector3>& pos, std::vector<Quaternion>& rot) const;
    void SampleClip(int clip, float normalizedTime, float weight, std::vector<Vector3>& pos,
                    std::vector<Quaternion>& rot) const;
    void WritePose();
    void FireEvents(const Playback& p, float fromNormalized, float toNormalized);
    void FireClipEvents(int clip, float fromTime, float toTime);
    void CallEvent(const AnimationEvent& e);
    void RunIK();
    void SolveLookAt();
    void SolveLimb(int goal);
    AnimatorStateInfo InfoOf(const Playback& p) const;

    // Registered fields.
    Ref<AnimatorController> controller_;
    Ref<Avatar> avatar_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool applyRootMotion_ = false;
    bool keepStateOnDisable_ = false;

    // Binding: the animated transforms and, per clip and curve, their channel (-1 unbound).
    bool bound_ = false, bonesBound_ = false;
    std::vector<Channel> channels_;
    std::vector<std::vector<int>> curveChannels_;
    Ref<Transform> bones_[kHumanBoneCount];
    Quaternion boneRestInRoot_[kHumanBoneCount];
    bool human_ = false;

    // State machine.
    bool initialized_ = false;
    std::vector<ParamValue> params_;
    Playback current_, next_;
    float transitionTime_ = 0.0f, transitionDuration_ = 0.0f;

    // IK.
    Goal goals_[4];
    Hint hints_[4];
    LookAt lookAt_;

    CoroutineHandle drive_;
    mutable std::vector<std::string> reported_;
    mutable std::vector<Vector3> posA_, posB_, posT_;
    mutable std::vector<Quaternion> rotA_, rotB_, rotT_;
    std::vector<Component*> ikListeners_;  // scratch of RunIK
};

}  // namespace engine

/*
 * Connects a controller to a rig and serves requests for parameters, states and bones. Setting a
 * different controller or avatar just clears flags; EnsureReady later compiles the controller,
 * binds its curves to transforms and starts the state machine, in that order. Parameter calls and
 * state changes go through it, so they work before the first frame. A request that cannot be met
 * logs a warning and gives a neutral result instead of stopping the game. While enabled, a
 * coroutine calls Evaluate once per frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = AnimatorStringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return AnimatorStringToHash(tag) == tagHash; }

Animator::Animator() = default;
Animator::~Animator() = default;

// WantsUpdates is false, so this coroutine is what steps the animator; the handle is kept for
// OnDisable to stop it.
void Animator::OnEnable() { drive_ = StartCoroutine(Drive()); }

void Animator::OnDisable() {
    StopCoroutine(drive_);
    drive_ = {};
    // Clearing this flag makes the next use restore the default parameters and the default state.
    // The bindings stay valid, so nothing is searched again.
    if (!keepStateOnDisable_) initialized_ = false;
}

Routine Animator::Drive() {
    for (;;) {
        // Waiting comes first, so enabling the component does not itself advance the animation.
        co_await NextFrame();
        // The mode is read on each pass, so a change takes effect at the next step.
        Evaluate(updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void Animator::setRuntimeAnimatorController(AnimatorController* controller) {
    // Setting the same controller again must not restart playback or reset the parameters.
    if (controller == controller_.get()) return;
    controller_ = controller;
    // The bones depend on the avatar and the rig, not on the controller, so `bonesBound_` is left
    // alone.
    bound_ = false;
    initialized_ = false;
}

void Animator::setAvatar(Avatar* avatar) {
    if (avatar == avatar_.get()) return;
    avatar_ = avatar;
    // Curves can name humanoid bones, so a new avatar makes both bindings stale. `initialized_` is
    // kept: parameters and the current state survive the change.
    bound_ = bonesBound_ = false;
}

bool Animator::isHuman() const {
    // Before binding, this is the avatar's own answer. Afterwards `human_` also requires the
    // needed bones to exist in the rig, so the result can turn from true to false.
    if (bonesBound_) return human_;
    return avatar_ && avatar_->isHuman();
}

void Animator::Report(const std::string& message) const {
    // The full message text is the key, so the same problem on another name or clip is still
    // logged. The list is mutable to let const queries report too.
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    Debug::LogWarning(Format("Animator on '{0}': {1}", gameObject().name(), message));
}

bool Animator::EnsureReady() {
    AnimatorController* c = controller_;
    if (!c) return false;
    if (!c->compiled()) {
        std::string error;
        // A failed compile is tried again on the next call, but the same error is logged once.
        if (!c->Compile(error)) {
            Report(Format("controller '{0}' is not usable: {1}", c->name(), error));
            return false;
        }
    }
    if (!bound_) Bind();
    // Runs after Bind and separately from it, so binding again does not disturb running playback.
    if (!initialized_) ResetStateMachine();
    return true;
}

void Animator::Rebind() {
    // The state machine is not reset here. Without a controller, just the flags are cleared and
    // the bones are bound when next asked for.
    bound_ = bonesBound_ = false;
    if (controller_) EnsureReady();
}

void Animator::BindBones() {
    Transform& root = transform();
    human_ = false;
    for (auto& b : bones_) b = nullptr;
    // Set before the early return, so an animator without an avatar does not repeat this work on
    // each query.
    bonesBound_ = true;
    Avatar* av = avatar_;
    if (!av) return;
    bool complete = av->isHuman();
    if (!complete) Report(Format("avatar '{0}' does not map every humanoid bone", av->name()));
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBodyBones>(i);
        const std::string& path = av->BonePath(bone);
        if (path.empty()) continue;
        // A path of "." stands for the animator's own object.
        Transform* t = path == "." ? &root : root.Find(path);
        if (!t) {
            Report(Format("humanoid bone '{0}' at '{1}' is not in the rig", HumanBoneName(bone), path));
            // A missing optional bone costs a warning; a missing required one makes the rig
            // non-human. Bones that were found stay in `bones_` either way, so clip curves can
            // still use them.
            if (HumanBoneRequired(bone)) complete = false;
            continue;
        }
        bones_[i] = t;
        // The bone's rest rotation relative to the animator's object, from the local chain.
        Quaternion q = Quaternion::identity;
        // Walks up from the bone, putting each parent's rotation on the left: for Hips/Spine the
        // result is Hips * Spine. The root's own rotation is left out, which keeps the value
        // independent of how the object is turned.
        for (Transform* p = t; p && p != &root; p = p->parent()) q = p->localRotation() * q;
        boneRestInRoot_[i] = q;
    }
    human_ = complete;
}

void Animator::Bind() {
    AnimatorController& c = *controller_;
    Transform& root = transform();
    channels_.clear();
    curveChannels_.assign(c.clips.size(), {});
    // Must come before the curve loop, which looks up humanoid curves in `bones_`.
    if (!bonesBound_) BindBones();
    for (size_t ci = 0; ci < c.clips.size(); ++ci) {
        const AnimationClip& clip = c.clips[ci];
        for (const BoneCurve& curve : clip.curves) {
            Transform* t = nullptr;
            // A curve with a bone set uses the bone, and its path is then ignored.
            if (curve.bone != HumanBodyBones::None) {
                const int bi = static_cast<int>(curve.bone);
                t = bi >= 0 && bi < kHumanBoneCount ? bones_[bi].get() : nullptr;
                if (!t) Report(Format("clip '{0}' animates bone '{1}', which the avatar does not give", clip.name, HumanBoneName(curve.bone)));
            } else {
                t = curve.path == "." ? &root : root.Find(curve.path);
                if (!t) Report(Format("clip '{0}' animates '{1}', which is not in the rig", clip.name, curve.path));
            }
            int index = -1;
            if (t) {
                // Curves from different clips that move the same transform must share one channel,
                // so existing channels are searched first.
                for (size_t k = 0; k < channels_.size(); ++k) {
                    if (channels_[k].transform.get() == t) index = static_cast<int>(k);
                }
                if (index < 0) {
                    index = static_cast<int>(channels_.size());
                    // The pose at this moment is stored as the rest pose, so binding in the middle
                    // of an animation would record an animated pose.
                    channels_.push_back({t, t->localPosition(), t->localRotation(), false, false});
                }
                // The flags gather over all clips: one clip with rotation keys is enough to mark
                // the channel as rotated.
                channels_[index].hasPosition |= !curve.position.empty();
                channels_[index].hasRotation |= !curve.rotation.empty();
            }
            // Unbound curves are stored as -1 rather than skipped, so the position in this list
            // still matches the position in `clip.curves`.
            curveChannels_[ci].push_back(index);
        }
    }
    bound_ = true;
}

void Animator::ResetStateMachine() {
    const AnimatorController& c = *controller_;
    // Keeps `params_` the same size and order as the controller's parameters, so one index serves
    // both.
    params_.assign(c.parameters.size(), {});
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        params_[i].f = c.parameters[i].defaultFloat;
        params_[i].i = c.parameters[i].defaultInt;
        params_[i].b = c.parameters[i].defaultBool;
    }
    current_ = {c.defaultStateIndex(), 0.0f};
    // An empty Playback has state -1, which means no transition is running.
    next_ = {};
    transitionTime_ = transitionDuration_ = 0.0f;
    initialized_ = true;
}

// --- parameters ---------------------------------------------------------------------------

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "Float";
        case AnimatorControllerParameterType::Int: return "Int";
        case AnimatorControllerParameterType::Bool: return "Bool";
        case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    return "?";
}
}  // namespace

// Returns an index valid for both the controller's parameters and `params_`, or -1 after reporting
// why. The getters and setters rely on this as their only range check.
int Animator::ParamIndex(std::string_view name, AnimatorControllerParameterType type, const char* what) const {
    if (!Ready()) {
        Report(Format("{0}: no usable controller", what));
        return -1;
    }
    const int i = controller_->FindParameterByHash(AnimatorStringToHash(name));
    if (i < 0) {
        Report(Format("{0}: parameter '{1}' does not exist", what, name));
        return -1;
    }
    // Types must match exactly, with no conversion: SetInteger on a Float parameter is refused.
    if (controller_->parameters[i].type != type) {
        Report(Format("{0}: parameter '{1}' is a {2}", what, name, TypeName(controller_->parameters[i].type)));
        return -1;
    }
    return i;
}

int Animator::ParamIndex(int id, AnimatorControllerParameterType type, const char* what) const {
    if (!Ready()) {
        Report(Format("{0}: no usable controller", what));
        return -1;
    }
    const int i = controller_->FindParameterByHash(id);
    // With just an id there is no name to show, so an unknown id and a wrong type share one
    // message.
    if (i < 0 || controller_->parameters[i].type != type) {
        Report(Format("{0}: no {1} parameter with id {2}", what, TypeName(type), id));
        return -1;
    }
    return i;
}

using PT = AnimatorControllerParameterType;

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParamIndex(name, PT::Float, "SetFloat"); i >= 0) params_[i].f = value;
}
void Animator::SetFloat(int id, float value) {
    if (int i = ParamIndex(id, PT::Float, "SetFloat"); i >= 0) params_[i].f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = ParamIndex(name, PT::Float, "GetFloat");
    return i >= 0 ? params_[i].f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const int i = ParamIndex(id, PT::Float, "GetFloat");
    return i >= 0 ? params_[i].f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParamIndex(name, PT::Bool, "SetBool"); i >= 0) params_[i].b = value;
}
void Animator::SetBool(int id, bool value) {
    if (int i = ParamIndex(id, PT::Bool, "SetBool"); i >= 0) params_[i].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = ParamIndex(name, PT::Bool, "GetBool");
    return i >= 0 && params_[i].b;
}
bool Animator::GetBool(int id) const {
    const int i = ParamIndex(id, PT::Bool, "GetBool");
    return i >= 0 && params_[i].b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParamIndex(name, PT::Int, "SetInteger"); i >= 0) params_[i].i = value;
}
void Animator::SetInteger(int id, int value) {
    if (int i = ParamIndex(id, PT::Int, "SetInteger"); i >= 0) params_[i].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = ParamIndex(name, PT::Int, "GetInteger");
    return i >= 0 ? params_[i].i : 0;
}
int Animator::GetInteger(int id) const {
    const int i = ParamIndex(id, PT::Int, "GetInteger");
    return i >= 0 ? params_[i].i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    // Triggers use the same `b` slot as bools; the type check in ParamIndex keeps SetBool and
    // GetBool away from them.
    if (int i = ParamIndex(name, PT::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::SetTrigger(int id) {
    if (int i = ParamIndex(id, PT::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParamIndex(name, PT::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}
void Animator::ResetTrigger(int id) {
    if (int i = ParamIndex(id, PT::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}

// --- states -------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureReady()) return;
    const int s = controller_->FindState(stateName);
    if (s < 0) {
        Report(Format("Play: state '{0}' could not be found", stateName));
        return;
    }
    Play(controller_->states.items[s].nameHash, layer, normalizedTime);
}

// The layer argument is ignored.
void Animator::Play(int stateNameHash, int /*layer*/, float normalizedTime) {
    if (!EnsureReady()) return;
    const int s = controller_->FindStateByHash(stateNameHash);
    if (s < 0) {
        Report(Format("Play: no state with hash {0}", stateNameHash));
        return;
    }
    // `kNoTime` is negative infinity, which compares exactly and cannot be mistaken for a real
    // start time.
    if (normalizedTime == kNoTime) {
        // Leaves a state that is already playing undisturbed. During a cross-fade the call goes on
        // and jumps to the state at time 0, even if it is the current one.
        if (s == current_.state && next_.state < 0) return;
        normalizedTime = 0.0f;
    }
    JumpTo(s, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    // Needed before the length is read, because `current_` gets its state when the state machine
    // starts.
    if (!EnsureReady()) return;
    // Turns the fraction into seconds: 0.25 of a state lasting 2 seconds fades for 0.5 seconds.
    CrossFadeInFixedTime(stateName, normalizedTransitionDuration * StateLength(current_.state), layer,
                         normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int /*layer*/,
                                    float normalizedTimeOffset) {
    if (!EnsureReady()) return;
    const int s = controller_->FindState(stateName);
    if (s < 0) {
        Report(Format("CrossFade: state '{0}' could not be found", stateName));
        return;
    }
    StartTransition(s, fixedTransitionDuration, normalizedTimeOffset);
}

bool Animator::HasState(int /*layer*/, int stateHash) const {
    // Asks the controller directly, so this query neither starts the state machine nor logs a
    // warning.
    return controller_ && controller_->FindStateByHash(stateHash) >= 0;
}

AnimatorStateInfo Animator::InfoOf(const Playback& p) const {
    AnimatorStateInfo info;
    // A state of -1 gives the default info, which is what GetNextAnimatorStateInfo returns outside
    // a transition.
    if (!controller_ || p.state < 0 || p.state >= static_cast<int>(controller_->states.items.size())) return info;
    const AnimatorState& s = controller_->states.items[p.state];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = p.normalizedTime;
    info.length = StateLength(p.state);
    info.speed = s.speed;
    // A state without a speed parameter has a multiplier of 1; otherwise the live parameter value
    // is used.
    info.speedMultiplier = s.speedParameterIndex >= 0 ? params_[s.speedParameterIndex].f : 1.0f;
    int clip = s.clipIndex;
    // A blend tree has no single clip, so its first child decides whether the state counts as
    // looping.
    if (s.isBlendTree()) clip = s.blendTree.children.front().clipIndex;
    info.loop = clip >= 0 && controller_->clips[clip].loop;
    return info;
}

bool Animator::Ready() const {
    // The state machine starts lazily (first frame, first parameter, first question).
    return initialized_ || const_cast<Animator*>(this)->EnsureReady();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    return Ready() ? InfoOf(current_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int /*layer*/) const {
    return Ready() ? InfoOf(next_) : AnimatorStateInfo{};
}

std::string_view Animator::currentStateName() const {
    if (!Ready() || current_.state < 0) return {};
    return controller_->states.items[current_.state].name;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    // Binds just the bones, so this works with an avatar and no controller.
    if (!bonesBound_) BindBones();
    const int i = static_cast<int>(bone);
    // Gives null for every bone when the rig is not human, even for bones that were found.
    return human_ && i >= 0 && i < kHumanBoneCount ? bones_[i].get() : nullptr;
}

// These two take a single string, giving scene data one plain signature in place of the overloads
// and default arguments.
void Animator::PlayState(std::string stateName) { Play(stateName); }
void Animator::TriggerByName(std::string name) { SetTrigger(name); }

// --- scene data ---------------------------------------------------------------------------

struct AnimatorFields {
    // Animator names this struct as a friend, which is what lets it register private members.
    static void Reflect(TypeBuilder<Animator>& t) {
        t.Field("runtimeAnimatorController", &Animator::controller_);
        t.Field("avatar", &Animator::avatar_);
        t.Field("speed", &Animator::speed_);
        t.Field("updateMode", &Animator::updateMode_);
        t.Field("applyRootMotion", &Animator::applyRootMotion_);
        t.Field("keepAnimatorStateOnDisable", &Animator::keepStateOnDisable_);
        t.Op("Rebind", &Animator::Rebind);
        t.Op("Play", static_cast<void (Animator::*)(std::string)>(&Animator::PlayState));
        t.Op("SetTrigger", static_cast<void (Animator::*)(std::string)>(&Animator::TriggerByName));
    }
};

SKY_COMPONENT(Animator, Component) { AnimatorFields::Reflect(t); }

}  // namespace engine

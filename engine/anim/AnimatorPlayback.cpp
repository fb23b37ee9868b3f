// The animator's state machine: time, transitions, pose sampling and clip events.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// The state's own speed times its float parameter, if it has one: 2 with a parameter at 1.5 gives
// 3. No state means no movement.
float Animator::StateSpeed(int state) const {
    if (state < 0) return 0.0f;
    const AnimatorState& s = controller_->states.items[state];
    return s.speed * (s.speedParameterIndex >= 0 ? params_[s.speedParameterIndex].f : 1.0f);
}

float Animator::StateLength(int state) const {
    if (!controller_ || state < 0) return 1.0f;
    const AnimatorState& s = controller_->states.items[state];
    const float blend = s.isBlendTree() ? params_[s.blendTree.parameterIndex].f : 0.0f;
    // Advance divides by this, hence the floor. A blend tree's length follows its parameter, so it
    // can change from frame to frame.
    return std::max(1e-4f, controller_->StateLength(state, blend));
}

// Time is counted in cycles and not wrapped: 2.25 is a quarter into the third cycle, which lets
// loops and events be told apart later. A step of 0.1 s at state speed 2 in a 0.5 s state adds
// 0.4. The old value is returned even without a state.
void Animator::Advance(Playback& p, float dt, float& previous) {
    previous = p.normalizedTime;
    if (p.state < 0) return;
    p.normalizedTime += dt * speed_ * StateSpeed(p.state) / StateLength(p.state);
}

// One frame: move time on, fire the events passed, finish or look for a transition, write the
// pose, then apply IK. Transitions are looked for only when none is running, so a fade is not
// interrupted by another one from here.
void Animator::Evaluate(float deltaTime) {
    if (!EnsureReady() || current_.state < 0) return;
    float fromCurrent = 0.0f, fromNext = 0.0f;
    Advance(current_, deltaTime, fromCurrent);
    if (next_.state >= 0) {
        Advance(next_, deltaTime, fromNext);
        // The fade counts seconds at the animator's speed and ignores the states' speeds; the
        // absolute value lets it finish when playing backwards.
        transitionTime_ += std::fabs(deltaTime * speed_);
        FireEvents(current_, fromCurrent, current_.normalizedTime);
        FireEvents(next_, fromNext, next_.normalizedTime);
        if (transitionTime_ >= transitionDuration_) {
            // The destination takes over with the time it has already reached, so its motion goes
            // on without a jump.
            current_ = next_;
            next_ = {};
        }
    } else {
        FireEvents(current_, fromCurrent, current_.normalizedTime);
        // Comes after the events, so those passed in this step fire even if the state is left in
        // the same frame. The earlier time is needed to see whether an exit time was crossed.
        CheckTransitions(fromCurrent);
    }
    // An event may have disabled the animator or swapped its controller.
    if (!controller_ || !bound_ || !initialized_) return;
    WritePose();
    // IK reads the bones' world positions, so the animated pose has to be on them already.
    if (human_ && controller_->ikPass) RunIK();
}

// All conditions must hold. An empty list therefore holds, which is how a transition with only an
// exit time fires.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameterIndex];
        const auto type = controller_->parameters[c.parameterIndex].type;
        const float x = type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            // The threshold is cut to a whole number, so 2.9 compares as 2. Compile admits
            // equality for Int parameters only, so reading v.i is right.
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition a frame, the first that fits. With none, the current state plays
// on.
void Animator::CheckTransitions(float previousNormalized) {
    const float now = current_.normalizedTime;
    const bool loops = InfoOf(current_).loop;
    // Transitions from any state come first, then the current state's, in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller_->transitions) {
            if (pass == 0 ? t.fromIndex != -1 : t.fromIndex != current_.state) continue;
            // Without this, a transition from any state would restart its own destination on each
            // check for as long as its conditions held.
            if (pass == 0 && t.toIndex == current_.state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime) {
                const float e = t.exitTime;
                constexpr float kSlack = 1e-5f;
                // In a looping state an exit time below 1 passes once per cycle, in the frame that
                // crosses it. With 0.75, going from 1.70 to 1.80 gives floors 0 and 1 and passes;
                // from 1.80 to 1.90 both are 1 and it does not. Otherwise the exit time stays
                // passed once reached, so conditions may come true later.
                const bool passed = e < 1.0f && loops
                                        ? std::floor(now - e + kSlack) > std::floor(previousNormalized - e + kSlack)
                                        : now + kSlack >= e;
                if (!passed) continue;
            }
            if (!ConditionsHold(t)) continue;
            // Triggers are used up only when a transition is taken; one that failed a test above
            // leaves them set for later frames.
            for (const AnimatorCondition& c : t.conditions) {
                if (controller_->parameters[c.parameterIndex].type == AnimatorControllerParameterType::Trigger) {
                    params_[c.parameterIndex].b = false;
                }
            }
            StartTransition(t.toIndex, t.duration, t.offset);
            return;
        }
    }
}

void Animator::StartTransition(int to, float duration, float offset) {
    // No fade to run, so the switch happens at once, within this frame's pose.
    if (duration <= 0.0f) {
        JumpTo(to, offset);
        return;
    }
    next_ = {to, offset};
    // The fade starts at weight 0, so the pose written in this frame is still the old state's.
    transitionTime_ = 0.0f;
    transitionDuration_ = duration;
}

// Also drops a fade in progress, so no part of the old state is left in the pose.
void Animator::JumpTo(int state, float normalizedTime) {
    current_ = {state, normalizedTime};
    next_ = {};
    transitionTime_ = transitionDuration_ = 0.0f;
}

// --- sampling -------------------------------------------------------------------------------

void Animator::SampleClip(int clipIndex, float normalizedTime, float weight, std::vector<Vector3>& pos,
                          std::vector<Quaternion>& rot) const {
    const AnimationClip& clip = controller_->clips[clipIndex];
    // The unwrapped cycle count becomes seconds before the clip maps it: 2.25 cycles of a 2 s clip
    // are 4.5 s.
    const float time = clip.ClipTime(normalizedTime * clip.length);
    const std::vector<int>& map = curveChannels_[clipIndex];
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        // The map has one entry per curve of this clip, and a negative one marks a curve with no
        // channel to drive.
        const int ch = map[i];
        if (ch < 0) continue;
        const BoneCurve& curve = clip.curves[i];
        // Position and rotation are independent; a curve lacking one leaves what the caller put in
        // that slot, here the rest pose.
        if (!curve.position.empty()) {
            const Vector3 p = curve.position.Evaluate(time, clip.interpolation);
            pos[ch] = weight >= 1.0f ? p : Vector3::LerpUnclamped(pos[ch], p, weight);
        }
        if (!curve.rotation.empty()) {
            const Quaternion q = curve.rotation.Evaluate(time, clip.interpolation);
            rot[ch] = weight >= 1.0f ? q : Quaternion::SlerpUnclamped(rot[ch], q, weight);
        }
    }
}

void Animator::SamplePose(const Playback& p, std::vector<Vector3>& pos, std::vector<Quaternion>& rot) const {
    pos.resize(channels_.size());
    rot.resize(channels_.size());
    // Starting from rest matters: a channel the clip has no curve for returns to rest instead of
    // keeping another state's pose.
    for (size_t i = 0; i < channels_.size(); ++i) {
        pos[i] = channels_[i].restPosition;
        rot[i] = channels_[i].restRotation;
    }
    const AnimatorState& s = controller_->states.items[p.state];
    if (!s.isBlendTree()) {
        if (s.clipIndex >= 0) SampleClip(s.clipIndex, p.normalizedTime, 1.0f, pos, rot);
        return;
    }
    int a = 0, b = 0;
    float t = 0.0f;
    s.blendTree.Weights(params_[s.blendTree.parameterIndex].f, a, b, t);
    const auto& ca = s.blendTree.children[a];
    const auto& cb = s.blendTree.children[b];
    // Both children are sampled at the same normalized time, so 0.5 is the middle of a short clip
    // and of a long one, and their cycles stay in step.
    SampleClip(ca.clipIndex, p.normalizedTime, 1.0f, pos, rot);
    // The second child would add nothing here, so its sampling is skipped.
    if (a == b || t <= 0.0f) return;
    // The second child on a rest pose of its own, then the two poses blended.
    posT_.assign(pos.size(), Vector3::zero);
    rotT_.assign(rot.size(), Quaternion::identity);
    for (size_t i = 0; i < channels_.size(); ++i) {
        posT_[i] = channels_[i].restPosition;
        rotT_[i] = channels_[i].restRotation;
    }
    SampleClip(cb.clipIndex, p.normalizedTime, 1.0f, posT_, rotT_);
    for (size_t i = 0; i < pos.size(); ++i) {
        pos[i] = Vector3::LerpUnclamped(pos[i], posT_[i], t);
        rot[i] = Quaternion::SlerpUnclamped(rot[i], rotT_[i], t);
    }
}

// Blends the two states' finished poses, each already blended within its own tree, and then writes
// the result to the transforms.
void Animator::WritePose() {
    SamplePose(current_, posA_, rotA_);
    if (next_.state >= 0) {
        SamplePose(next_, posB_, rotB_);
        // With 0.1 s gone of a 0.25 s fade, the destination weighs 0.4.
        const float w = transitionDuration_ > 0.0f ? std::clamp(transitionTime_ / transitionDuration_, 0.0f, 1.0f) : 1.0f;
        for (size_t i = 0; i < posA_.size(); ++i) {
            posA_[i] = Vector3::LerpUnclamped(posA_[i], posB_[i], w);
            rotA_[i] = Quaternion::SlerpUnclamped(rotA_[i], rotB_[i], w);
        }
    }
    for (size_t i = 0; i < channels_.size(); ++i) {
        Transform* t = channels_[i].transform;
        if (!t) continue;
        // Only what the channel flags is written, so a bone with rotation alone keeps a position
        // set by other code.
        if (channels_[i].hasPosition && channels_[i].hasRotation) t->SetLocalPositionAndRotation(posA_[i], rotA_[i]);
        else if (channels_[i].hasPosition) t->setLocalPosition(posA_[i]);
        else if (channels_[i].hasRotation) t->setLocalRotation(rotA_[i]);
    }
}

// --- events ---------------------------------------------------------------------------------

void Animator::FireEvents(const Playback& p, float from, float to) {
    // A step that stands still or runs backwards fires nothing; the negated test also catches NaN.
    if (p.state < 0 || !(to > from)) return;
    const AnimatorState& s = controller_->states.items[p.state];
    int clip = s.clipIndex;
    if (s.isBlendTree()) {
        int a = 0, b = 0;
        float t = 0.0f;
        s.blendTree.Weights(params_[s.blendTree.parameterIndex].f, a, b, t);
        // Only the heavier child's events fire, so two walk clips do not both sound their
        // footsteps. An even split goes to the first.
        clip = s.blendTree.children[t > 0.5f ? b : a].clipIndex;
    }
    if (clip >= 0) FireClipEvents(clip, from, to);
}

void Animator::FireClipEvents(int clipIndex, float from, float to) {
    const AnimationClip& clip = controller_->clips[clipIndex];
    // Length and loop are copied into locals because due runs again after each event, when a
    // receiver may already have replaced the clip.
    const float length = clip.length;
    const bool loop = clip.loop;
    auto due = [&](const AnimationEvent& e) {
        const float x = length > 0.0f ? e.time / length : 0.0f;
        // A little slack: frame times summed in floats land a hair short of an event at a key.
        constexpr float kSlack = 1e-5f;
        // Counts cycle boundaries shifted to the event: for one at 0.25, a step from 1.2 to 1.3
        // goes from floor 0 to 1 and fires. A step over several cycles still fires it once. An
        // event at 0 crosses nothing when play starts there, hence the extra case.
        if (loop) return std::floor(to - x + kSlack) > std::floor(from - x + kSlack) || (from == 0.0f && x == 0.0f);
        // The slack is on both ends, so an event fires once. For one at 0.25, a step ending at
        // 0.249995 fires it, and the next step, starting there, is already counted as past it.
        return (from + kSlack < x || (from == 0.0f && x == 0.0f)) && x <= to + kSlack;
    };
    // Most frames pass no event: look before copying anything.
    const auto first = std::find_if(clip.events.begin(), clip.events.end(), due);
    if (first == clip.events.end()) return;
    // Switched off already (a direct Evaluate): as ever, only the clip's first event may still fire.
    if (!isActiveAndEnabled() && first != clip.events.begin()) return;
    // Copied: a receiver may change the controller.
    const std::vector<AnimationEvent> events(first, clip.events.end());
    for (const AnimationEvent& e : events) {
        if (due(e)) CallEvent(e);
        // An event that drops the controller or disables the animator cancels the rest of the
        // list.
        if (!controller_ || !isActiveAndEnabled()) return;
    }
}

// Calls the named function on each active component of this object that has it, not just on the
// first.
void Animator::CallEvent(const AnimationEvent& e) {
    // A copy of the list, as a receiver may add components during the loop.
    std::vector<Component*> receivers;
    for (const auto& c : gameObject().components()) receivers.push_back(c.get());
    bool received = false;
    for (Component* c : receivers) {
        if (c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
        const TypeInfo* type = c->typeInfo();
        const OpInfo* op = type ? type->FindOp(e.function) : nullptr;
        if (!op) continue;
        OpArg arg;
        // The receiver's declared argument kind picks which of the event's parameters is passed. A
        // Bool is true for any nonzero int, and an object argument gets null.
        switch (op->arg) {
            case OpArgKind::None: break;
            case OpArgKind::Bool: arg = e.intParameter != 0; break;
            case OpArgKind::Int: arg = e.intParameter; break;
            case OpArgKind::Float: arg = e.floatParameter; break;
            case OpArgKind::String: arg = e.stringParameter; break;
            case OpArgKind::Object: arg = static_cast<Object*>(nullptr); break;
        }
        received = true;
        TypeRegistry::Call(*c, *op, arg);
    }
    // Disabled components do not count as receivers, so an event whose only taker is switched off
    // is reported too.
    if (!received) Report(Format("animation event '{0}' has no receiver", e.function));
}

}  // namespace engine

/*
 * Turns a loaded animator controller into something that can be played by index instead of by
 * name, and describes its JSON fields for loading. Loading the states list queues a Compile, which
 * resolves the names in states, blend trees, transitions and conditions through the Find
 * functions, stores the indices beside the names and stops at the first error. Playback then
 * relies on those indices, on blend children sorted by threshold and on the hash map of
 * parameters. Editing the lists makes the indices stale until Compile runs again.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/anim/AnimFields.h"
#include "engine/core/Format.h"
#include "engine/data/Reflect.h"

namespace engine {

// Table-driven CRC-32 with the reflected polynomial. The result is reinterpreted as a signed int,
// so ids can be negative: "123456789" gives 0xCBF43926, which is below zero as an int. An empty
// name hashes to 0.
int AnimatorStringToHash(std::string_view name) {
    // Built once, on the first call. Each entry is the effect of shifting one byte value through
    // the eight bit steps, so the loop below needs one lookup per character.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : name) crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

// Relies on the children being sorted by threshold, which Compile does. With thresholds -1, 0 and
// 1, a value of 0.25 gives first 1, second 2 and t 0.25. Values outside the range hold the end
// child, with no extrapolation.
void BlendTree::Weights(float value, int& first, int& second, float& t) const {
    const int n = static_cast<int>(children.size());
    // These defaults are also the answer for an empty tree, where index 0 names no child, so
    // callers check isBlendTree before indexing.
    first = second = 0;
    t = 0.0f;
    if (n == 0 || value <= children.front().threshold) return;
    if (value >= children.back().threshold) {
        first = second = n - 1;
        return;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const float a = children[i].threshold, b = children[i + 1].threshold;
        if (value >= a && value <= b) {
            first = i;
            second = i + 1;
            // Two children may share a threshold; the test keeps that pair from dividing zero by
            // zero.
            t = b > a ? (value - a) / (b - a) : 0.0f;
            return;
        }
    }
}

// Checks run in dependency order: parameters and clips first, because states refer to both, then
// states, because transitions refer to them. A failure returns at once with the reason in error,
// leaving whatever was resolved so far in place and compiled() false.
bool AnimatorController::Compile(std::string& error) {
    // Cleared before anything else so that a failed recompile cannot pass for the earlier success.
    compiled_ = false;
    parameterByHash_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        auto& p = parameters[i];
        if (p.name.empty()) {
            error = Format("parameter {0} has no name", i);
            return false;
        }
        p.nameHash = AnimatorStringToHash(p.name);
        // The map is keyed by hash, so parameters must differ in hash and not just in name;
        // emplace refuses the second of a pair.
        if (!parameterByHash_.emplace(p.nameHash, static_cast<int>(i)).second) {
            error = Format("parameter '{0}' is declared twice", p.name);
            return false;
        }
    }
    for (size_t i = 0; i < clips.size(); ++i) {
        const auto& c = clips[i];
        if (c.name.empty()) {
            error = Format("clip {0} has no name", i);
            return false;
        }
        // Playback measures time in cycles and divides by the length, so a clip has to last some
        // time.
        if (c.length <= 0.0f) {
            error = Format("clip '{0}' needs a length above 0", c.name);
            return false;
        }
        // FindClip returns the first match, so a repeated name finds an earlier index than its
        // own: in Ride, Air, Ride the third clip finds 0 instead of 2.
        if (FindClip(c.name) != static_cast<int>(i)) {
            error = Format("clip '{0}' is declared twice", c.name);
            return false;
        }
        for (const auto& curve : c.curves) {
            // The two sides are equal when a curve has neither a path nor a bone, or has both;
            // exactly one must be given.
            if (curve.path.empty() == (curve.bone == HumanBodyBones::None)) {
                error = Format("clip '{0}': each curve names either a \"path\" or a \"bone\" (\".\" is the animator's own object)", c.name);
                return false;
            }
        }
    }
    // Resolves a parameter that playback reads as a float. The type matters because the blend
    // value and the speed factor are taken from the float slot of the parameter's value, whatever
    // type was declared.
    auto floatParam = [&](const std::string& name, const std::string& what, int& index) {
        index = FindParameter(name);
        if (index < 0) {
            error = Format("{0}: no parameter '{1}'", what, name);
            return false;
        }
        if (parameters[index].type != AnimatorControllerParameterType::Float) {
            error = Format("{0}: parameter '{1}' is not a Float", what, name);
            return false;
        }
        return true;
    };
    if (states.items.empty()) {
        error = "a controller needs at least one state";
        return false;
    }
    for (size_t i = 0; i < states.items.size(); ++i) {
        auto& s = states.items[i];
        if (s.name.empty()) {
            error = Format("state {0} has no name", i);
            return false;
        }
        // Same first-match test as for clips. FindState strips the layer prefix, so a state whose
        // own name starts with "Base Layer." is refused here as well.
        if (FindState(s.name) != static_cast<int>(i)) {
            error = Format("state '{0}' is declared twice", s.name);
            return false;
        }
        s.nameHash = AnimatorStringToHash(s.name);
        // A state called Ride gets the hash of Ride and that of "Base Layer.Ride", so
        // FindStateByHash can accept either form.
        s.fullPathHash = AnimatorStringToHash(std::string(kBaseLayerName) + "." + s.name);
        s.tagHash = AnimatorStringToHash(s.tag);
        const std::string what = "state '" + s.name + "'";
        // A state plays a clip or a tree, not both. One with neither is accepted; it holds the
        // rest pose and counts as one second long.
        if (s.isBlendTree()) {
            if (!s.motion.empty()) {
                error = what + " has both a motion and a blend tree";
                return false;
            }
            if (!floatParam(s.blendTree.parameter, what + " blend tree", s.blendTree.parameterIndex)) return false;
            for (auto& child : s.blendTree.children) {
                child.clipIndex = FindClip(child.motion);
                if (child.clipIndex < 0) {
                    error = Format("{0} blend tree: no clip '{1}'", what, child.motion);
                    return false;
                }
            }
            // Weights searches neighbouring pairs and needs ascending thresholds. Sorting after
            // the lookup is fine because each child carries its own clipIndex, and the stable sort
            // keeps file order among equal thresholds.
            std::stable_sort(s.blendTree.children.begin(), s.blendTree.children.end(),
                             [](const ChildMotion& a, const ChildMotion& b) { return a.threshold < b.threshold; });
        } else if (!s.motion.empty()) {
            s.clipIndex = FindClip(s.motion);
            if (s.clipIndex < 0) {
                error = Format("{0}: no clip '{1}'", what, s.motion);
                return false;
            }
        }
        // Reset first, since a recompile may follow an edit that removed the speed parameter, and
        // an old index would go on scaling the speed.
        s.speedParameterIndex = -1;
        if (!s.speedParameter.empty() && !floatParam(s.speedParameter, what + " speed", s.speedParameterIndex)) return false;
    }
    for (auto& t : transitions) {
        const std::string what = "transition from '" + t.from + "' to '" + t.to + "'";
        // Both "Any" and a failed lookup give -1, and CheckTransitions reads -1 as "from any
        // state". The test on the name below keeps a misspelt state from becoming such a
        // transition.
        t.fromIndex = t.from == "Any" ? -1 : FindState(t.from);
        if (t.from != "Any" && t.fromIndex < 0) {
            error = Format("{0}: no state '{1}'", what, t.from);
            return false;
        }
        t.toIndex = FindState(t.to);
        if (t.toIndex < 0) {
            error = Format("{0}: no state '{1}'", what, t.to);
            return false;
        }
        // Zero is allowed and means a cut: StartTransition then jumps without a fade.
        if (t.duration < 0.0f) {
            error = what + ": duration below 0";
            return false;
        }
        if (t.conditions.empty() && !t.hasExitTime) {
            error = what + " has neither conditions nor an exit time, so it would fire at once";
            return false;
        }
        for (auto& c : t.conditions) {
            c.parameterIndex = FindParameter(c.parameter);
            if (c.parameterIndex < 0) {
                error = Format("{0}: no parameter '{1}'", what, c.parameter);
                return false;
            }
            const auto type = parameters[c.parameterIndex].type;
            const bool boolean = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
            const bool boolMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
            const bool equality = c.mode == AnimatorConditionMode::Equals || c.mode == AnimatorConditionMode::NotEqual;
            // Bool and Trigger go with If and IfNot only, Int and Float with the comparisons, and
            // equality with Int alone. A Float with Greater passes; a Float with Equals is refused
            // by the second half of the test.
            if (boolean != boolMode || (equality && type != AnimatorControllerParameterType::Int)) {
                error = Format("{0}: condition mode does not suit parameter '{1}'", what, c.parameter);
                return false;
            }
        }
    }
    // With no default named, the first state is used; it exists because an empty list was refused
    // above.
    defaultIndex_ = 0;
    if (!defaultState.empty()) {
        defaultIndex_ = FindState(defaultState);
        if (defaultIndex_ < 0) {
            error = Format("no default state '{0}'", defaultState);
            // Put back to 0 so that defaultStateIndex does not hand out -1 after the failure.
            defaultIndex_ = 0;
            return false;
        }
    }
    compiled_ = true;
    return true;
}

int AnimatorController::FindState(std::string_view name) const {
    std::string_view shortName = name;
    const std::string prefix = std::string(kBaseLayerName) + ".";
    // The size must exceed the prefix, so the bare prefix is looked up as it stands instead of as
    // an empty name. "Base Layer.Ride" becomes "Ride".
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) shortName = name.substr(prefix.size());
    for (size_t i = 0; i < states.items.size(); ++i) {
        if (states.items[i].name == shortName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindStateByHash(int hash) const {
    for (size_t i = 0; i < states.items.size(); ++i) {
        const auto& s = states.items[i];
        if (s.nameHash == hash || s.fullPathHash == hash) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Reads the map built by Compile, so a parameter added since then is not found until the next
// Compile.
int AnimatorController::FindParameterByHash(int hash) const {
    auto it = parameterByHash_.find(hash);
    return it == parameterByHash_.end() ? -1 : it->second;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Needs a successful Compile, since the clip indices are used without a check. An unknown state or
// one without a clip counts as 1 second, which gives callers a length they can divide by.
float AnimatorController::StateLength(int state, float blendValue) const {
    if (state < 0 || state >= static_cast<int>(states.items.size())) return 1.0f;
    const auto& s = states.items[state];
    if (s.isBlendTree()) {
        int a = 0, b = 0;
        float t = 0.0f;
        s.blendTree.Weights(blendValue, a, b, t);
        const auto& ca = s.blendTree.children[a];
        const auto& cb = s.blendTree.children[b];
        // A child's time scale shortens its cycle, with a floor that prevents division by zero.
        // Children of 1 s at scale 1 and 3 s at scale 2 last 1 s and 1.5 s; at t 0.5 the state
        // lasts 1.25 s.
        const float la = clips[ca.clipIndex].length / std::max(1e-4f, ca.timeScale);
        const float lb = clips[cb.clipIndex].length / std::max(1e-4f, cb.timeScale);
        return la + (lb - la) * t;
    }
    return s.clipIndex >= 0 ? clips[s.clipIndex].length : 1.0f;
}

// --- scene data ---------------------------------------------------------------------------

template <>
struct FieldTraits<AnimatorStateList> {
    static std::string TypeName() { return "list of AnimatorState"; }
    static void Load(AnimatorStateList& list, const Json& v, LoadContext& ctx) {
        FieldTraits<std::vector<AnimatorState>>::Load(list.items, v, ctx);
        AnimatorController* owner = list.owner;
        // Deferred because Compile also needs the clips, transitions and default state, which may
        // not have been read when the states are. The lambda holds v by reference, so the JSON
        // must outlive the deferred calls.
        ctx.Defer(v, [owner, &v](LoadContext& c) {
            std::string error;
            if (owner && !owner->Compile(error)) c.Fail(v, error);
        });
    }
    // Leaves owner alone: the target list must keep pointing at its own controller, not at the one
    // copied from.
    static void Copy(const AnimatorStateList& s, AnimatorStateList& t, const CopyContext&) { t.items = s.items; }
};

// The strings are the keys used in content files, so renaming one breaks existing files. The name
// hash is not listed, here or in the other records with derived values, because Compile works it
// out.
SKY_RECORD(AnimatorControllerParameter) {
    t.Field("name", &AnimatorControllerParameter::name);
    t.Field("type", &AnimatorControllerParameter::type);
    t.Field("defaultFloat", &AnimatorControllerParameter::defaultFloat);
    t.Field("defaultInt", &AnimatorControllerParameter::defaultInt);
    t.Field("defaultBool", &AnimatorControllerParameter::defaultBool);
}

SKY_RECORD(AnimatorCondition) {
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("threshold", &AnimatorCondition::threshold);
}

// fromIndex and toIndex stay out of the file format; they follow from the two names and would go
// wrong as soon as the states were reordered.
SKY_RECORD(AnimatorTransition) {
    t.Field("from", &AnimatorTransition::from);
    t.Field("to", &AnimatorTransition::to);
    t.Field("duration", &AnimatorTransition::duration);
    t.Field("offset", &AnimatorTransition::offset);
    t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.Field("exitTime", &AnimatorTransition::exitTime);
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    t.Field("conditions", &AnimatorTransition::conditions);
}

SKY_RECORD(ChildMotion) {
    t.Field("motion", &ChildMotion::motion);
    t.Field("threshold", &ChildMotion::threshold);
    t.Field("timeScale", &ChildMotion::timeScale);
}

SKY_RECORD(BlendTree) {
    t.Field("parameter", &BlendTree::parameter);
    t.Field("children", &BlendTree::children);
}

// A file gives either motion or blendTree; Compile rejects a state that fills in both.
SKY_RECORD(AnimatorState) {
    t.Field("name", &AnimatorState::name);
    t.Field("tag", &AnimatorState::tag);
    t.Field("motion", &AnimatorState::motion);
    t.Field("blendTree", &AnimatorState::blendTree);
    t.Field("speed", &AnimatorState::speed);
    t.Field("speedParameter", &AnimatorState::speedParameter);
}

// Reading "states" is what queues the check of the whole controller, through the list's own Load
// above.
SKY_ASSET(AnimatorController, ScriptableObject) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("clips", &AnimatorController::clips);
    t.Field("states", &AnimatorController::states);
    t.Field("transitions", &AnimatorController::transitions);
    t.Field("defaultState", &AnimatorController::defaultState);
    t.Field("ikPass", &AnimatorController::ikPass);
}

}  // namespace engine

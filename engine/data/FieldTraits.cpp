/*
 * Converts JSON values into field values: numbers, layers, layer masks, curves and the calls bound
 * to events. Bad input goes to the context's Fail, which does not return, so code after a check
 * can rely on it. Bound calls are handled in two steps: their shape is checked at once, while
 * targets, operations and arguments are resolved in deferred steps, when the objects they name
 * exist. Copying an event later redirects its object references through the copy context.
 */
#include "engine/data/FieldTraits.h"

#include <cmath>
#include <cstring>

#include "engine/core/Format.h"
#include "engine/data/TextFile.h"

namespace engine::fields {

float Number(const Json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.Fail(v, "expected a number");
    // A number past the float range would come out infinite; no tuning value is that large (the
    // largest float written out, 3.4028235e+38, still rounds to itself).
    const float f = static_cast<float>(v.get<double>());
    if (std::isinf(f)) ctx.Fail(v, "number out of range");
    return f;
}

// Accepts whole numbers written either way: 3 and 3.0 both give 3, while 2.5 fails.
int Integer(const Json& v, LoadContext& ctx) {
    if (v.is_number_integer()) {
        const auto i = v.get<long long>();
        if (i < INT32_MIN || i > INT32_MAX) ctx.Fail(v, "integer out of range");
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The limit lies inside the int range, so the cast is always defined.
        if (std::floor(d) == d && std::fabs(d) < 2e9) return static_cast<int>(d);
        ctx.Fail(v, "expected a whole number");
    }
    ctx.Fail(v, "expected an integer");
}

// Fills out from a list or from an object with one-letter keys. Entries that are not given keep
// what the caller put there: with names "xyz", {"y": 2} writes only out[1], and a list shorter
// than count leaves the tail alone.
void Numbers(const Json& v, LoadContext& ctx, float* out, int count, const char* names, int minCount) {
    if (v.is_array()) {
        const int n = static_cast<int>(v.size());
        if (n < minCount || n > count) {
            ctx.Fail(v, minCount == count ? Format("expected {0} numbers", count)
                                          : Format("expected {0} to {1} numbers", minCount, count));
        }
        for (int i = 0; i < n; ++i) out[i] = Number(v[static_cast<size_t>(i)], ctx);
        return;
    }
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            // The letter's position in names is the index to write. Keys of another length are
            // refused first, since strchr looks at one character only. The check against count
            // then refuses letters beyond the wanted size: with "xyz" and a count of 2, "z" has
            // index 2 and fails.
            const char* p = key.size() == 1 ? std::strchr(names, key[0]) : nullptr;
            if (!p || p - names >= count) ctx.Fail(it.value(), "unknown component '" + Excerpt(key) + "'");
            out[p - names] = Number(it.value(), ctx);
        }
        return;
    }
    ctx.Fail(v, Format("expected a list of {0} numbers", count));
}

// Takes a layer by name or by number. Numbers are held to 0 to 31 so that callers can shift a
// 32-bit one by the result.
int LayerNumber(const Json& v, LoadContext& ctx) {
    if (v.is_string()) {
        const int layer = TagsAndLayers::Get().NameToLayer(v.get<std::string>());
        if (layer < 0) ctx.Fail(v, "unknown layer '" + Excerpt(v.get<std::string>()) + "'");
        return layer;
    }
    const int layer = Integer(v, ctx);
    if (layer < 0 || layer > 31) ctx.Fail(v, "a layer is a number from 0 to 31");
    return layer;
}

void LoadCurve(AnimationCurve& curve, const Json& v, LoadContext& ctx) {
    // [[t, v], [t, v, in, out], ...] or {"keys": [...], "mode": "smooth" | "linear"}.
    const Json* keys = &v;
    bool linear = false;
    if (v.is_object()) {
        auto k = v.find("keys");
        if (k == v.end()) ctx.Fail(v, "a curve needs \"keys\"");
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "keys") continue;
            if (it.key() != "mode") ctx.Fail(it.value(), "unknown curve key '" + Excerpt(it.key()) + "'");
            const std::string mode = it.value().is_string() ? it.value().get<std::string>() : "";
            if (mode != "smooth" && mode != "linear") ctx.Fail(it.value(), "curve mode is \"smooth\" or \"linear\"");
            linear = mode == "linear";
        }
        keys = &*k;
    }
    if (!keys->is_array()) ctx.Fail(v, "expected a list of keys [time, value] or [time, value, inTangent, outTangent]");
    std::vector<Keyframe> frames;
    // Remembers which keys brought their own tangents, because a given tangent of 0 looks the same
    // as one left out.
    std::vector<bool> explicitTangents;
    for (const Json& k : *keys) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            ctx.Fail(k, "a key is [time, value] or [time, value, inTangent, outTangent]");
        }
        Keyframe f{};
        f.time = Number(k[0], ctx);
        f.value = Number(k[1], ctx);
        if (k.size() == 4) {
            f.inTangent = Number(k[2], ctx);
            f.outTangent = Number(k[3], ctx);
        }
        // Times must strictly increase; the slope below divides by the difference of two times,
        // and equal ones would divide by zero.
        if (!frames.empty() && f.time <= frames.back().time) ctx.Fail(k, "key times must increase");
        frames.push_back(f);
        explicitTangents.push_back(k.size() == 4);
    }
    // Keys given without tangents get them from their neighbours: straight segments in
    // linear mode; otherwise smooth, flat at local peaks so the curve never overshoots.
    const size_t n = frames.size();
    for (size_t i = 0; i < n; ++i) {
        if (explicitTangents[i]) continue;
        auto slope = [&](size_t a, size_t b) {
            return (frames[b].value - frames[a].value) / (frames[b].time - frames[a].time);
        };
        float in = 0.0f, out = 0.0f;
        // A single key has no neighbour to take a slope from and keeps flat tangents.
        if (n >= 2) {
            // The first key has no segment on its left and the last none on its right, so each
            // uses its one real segment for both sides.
            const float left = i > 0 ? slope(i - 1, i) : slope(0, 1);
            const float right = i + 1 < n ? slope(i, i + 1) : slope(n - 2, n - 1);
            // For keys (0,0), (1,2), (3,3) the middle one has slopes 2 and 0.5. Linear mode keeps
            // them as in and out tangent; smooth mode uses the slope between the outer keys, 3/3 =
            // 1, for both. Were the last key (3,1), the right slope would be -0.5, and the change
            // of sign makes the middle key flat. A slope of exactly 0 is tested separately, since
            // 0 followed by a fall shows no change of sign.
            if (linear) {
                in = left;
                out = right;
            } else if (i == 0 || i + 1 == n) {
                in = out = i == 0 ? right : left;
            } else if ((left > 0) != (right > 0) || left == 0 || right == 0) {
                in = out = 0.0f;
            } else {
                in = out = slope(i - 1, i + 1);
            }
        }
        frames[i].inTangent = in;
        frames[i].outTangent = out;
    }
    // Assigned last, so input that fails above leaves the previous curve as it was.
    curve = AnimationCurve(frames);
}

// Finds the registered description of a C++ type. The result is never null, as a missing one ends
// in Fail.
const TypeInfo* RequireRecordType(std::type_index type, const Json& v, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) ctx.Fail(v, "this field's type is not registered for scene data");
    return info;
}

namespace {
// Reads the argument as the kind the operation declares. It is called from a deferred step, so a
// path can name an object built later in the file.
OpArg ArgFromJson(const Json& a, const OpInfo& op, LoadContext& ctx) {
    switch (op.arg) {
        case OpArgKind::None: ctx.Fail(a, "operation " + op.name + " takes no argument");
        case OpArgKind::Bool:
            if (!a.is_boolean()) ctx.Fail(a, "operation " + op.name + " takes true or false");
            return a.get<bool>();
        case OpArgKind::Int: return Integer(a, ctx);
        case OpArgKind::Float: return Number(a, ctx);
        case OpArgKind::String:
            if (!a.is_string()) ctx.Fail(a, "operation " + op.name + " takes a string");
            return a.get<std::string>();
        case OpArgKind::Object: {
            // An explicit null is a valid argument and means no object.
            if (a.is_null()) return static_cast<Object*>(nullptr);
            if (!a.is_string()) ctx.Fail(a, "operation " + op.name + " takes a path to an object");
            GameObject* go = ctx.ResolvePath(a.get<std::string>(), ctx.self);
            if (!go) ctx.Fail(a, "no object at path '" + Excerpt(a.get<std::string>()) + "'");
            // A path names a whole object, but the operation may want one part of it. The object
            // itself is tried first, then its transform, then its components in order, and the
            // first one accepted wins. If the operation has no test, the first component is taken.
            if (op.acceptsObject && op.acceptsObject(go)) return static_cast<Object*>(go);
            if (op.acceptsObject && op.acceptsObject(&go->transform())) return static_cast<Object*>(&go->transform());
            for (const auto& c : go->components()) {
                if (!op.acceptsObject || op.acceptsObject(c.get())) return static_cast<Object*>(c.get());
            }
            ctx.Fail(a, "object '" + go->name() + "' has nothing operation " + op.name + " can take");
        }
    }
    return {};
}
}  // namespace

void LoadPersistentCalls(EventBase& event, const Json& v, LoadContext& ctx, OpArgKind eventArg) {
    if (!v.is_array()) ctx.Fail(v, "expected a list of calls [{\"target\": path, \"op\": name, \"arg\": value}]");
    auto& calls = event.persistentCalls();
    calls.clear();
    // Sized in full before the loop, because the deferred steps keep pointers to the elements.
    // Growing the list later would move them and leave those pointers dangling, so it must not be
    // resized until the steps have run.
    calls.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& call = v[i];
        // Adds the index of the call, such as "[2]", to the field for messages.
        LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        if (!call.is_object()) ctx.Fail(call, "a call is {\"target\": path, \"op\": name, \"arg\": value}");
        for (auto it = call.begin(); it != call.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "op" && k != "arg" && k != "component") ctx.Fail(it.value(), "unknown call key '" + Excerpt(k) + "'");
        }
        if (!call.contains("target") || !call["target"].is_string()) ctx.Fail(call, "a call needs a \"target\" path");
        if (!call.contains("op") || !call["op"].is_string()) ctx.Fail(call, "a call needs an \"op\" name");
        PersistentCall* slot = &calls[i];
        // The step holds a pointer into the event and a reference into the JSON, so both must live
        // until the deferred steps run. The checks above let it read "target" and "op" without
        // testing them again.
        ctx.Defer(call, [slot, &call, eventArg](LoadContext& c) {
            const std::string path = call["target"].get<std::string>();
            const std::string opName = call["op"].get<std::string>();
            GameObject* go = c.ResolvePath(path, c.self);
            if (!go) c.Fail(call["target"], "no object at path '" + Excerpt(path) + "'");
            Object* target = nullptr;
            const OpInfo* op = nullptr;
            // With "component" given, the first component of that type or of one derived from it
            // is the target. The operation is looked up on the named type, not on the component's
            // actual type.
            if (auto comp = call.find("component"); comp != call.end()) {
                const TypeInfo* type = comp->is_string() ? TypeRegistry::Get().Find(comp->get<std::string>()) : nullptr;
                if (!type) c.Fail(*comp, "unknown component type");
                for (const auto& cc : go->components()) {
                    const TypeInfo* ct = TypeRegistry::Get().Of(*cc);
                    if (ct && ct->IsA(*type)) {
                        target = cc.get();
                        break;
                    }
                }
                if (!target) c.Fail(*comp, "object '" + go->name() + "' has no " + type->name + " component");
                op = type->FindOp(opName);
            } else {
                // Without it the object itself comes first, then its components in order; the loop
                // ends at the first that has the operation.
                if (const TypeInfo* gt = TypeRegistry::Get().Of(*go); gt && (op = gt->FindOp(opName))) {
                    target = go;
                }
                for (size_t k = 0; !op && k < go->components().size(); ++k) {
                    const TypeInfo* ct = TypeRegistry::Get().Of(*go->components()[k]);
                    if (ct && (op = ct->FindOp(opName))) target = go->components()[k].get();
                }
            }
            if (!op) c.Fail(call["op"], "'" + go->name() + "' has no operation '" + Excerpt(opName) + "'");
            slot->target = target;
            slot->op = op;
            auto arg = call.find("arg");
            if (arg != call.end()) {
                slot->arg = ArgFromJson(*arg, *op, c);
            } else if (op->arg != OpArgKind::None) {
                // With no "arg" the event must supply a value the operation can take: the same
                // kind, or an int where a float is wanted, but not a float where an int is wanted.
                const bool compatible = op->arg == eventArg || (op->arg == OpArgKind::Float && eventArg == OpArgKind::Int);
                if (!compatible) c.Fail(call, "operation " + opName + " needs an \"arg\"");
                slot->passEventArg = true;
            }
        });
    }
}

// Copies the list and then redirects it: the fresh copies still point at the source's objects, so
// each target and each object argument goes through Remap. Operations and plain values are kept as
// copied.
void CopyPersistentCalls(const EventBase& source, EventBase& target, const CopyContext& ctx) {
    auto& calls = target.persistentCalls();
    calls = source.persistentCalls();
    for (auto& call : calls) {
        call.target = ctx.Remap(call.target.get());
        if (auto* o = std::get_if<Object*>(&call.arg)) *o = ctx.Remap(*o);
    }
}

}  // namespace engine::fields

namespace engine {

void FieldTraits<LayerMask>::Load(LayerMask& target, const Json& v, LoadContext& ctx) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The two words are tested before layer names and count only as the whole value; inside a
        // list an entry is always read as a layer.
        if (s == "Everything") target = LayerMask(LayerMask::Everything);
        else if (s == "Nothing") target = LayerMask(0);
        else target = LayerMask(1u << fields::LayerNumber(v, ctx));
        return;
    }
    if (v.is_array()) {
        uint32_t mask = 0;
        // Each entry sets one bit: layers [1, 3] give 2 + 8 = 10.
        for (const Json& l : v) mask |= 1u << fields::LayerNumber(l, ctx);
        target = LayerMask(mask);
        return;
    }
    if (v.is_number_integer()) {
        // A bare number is the mask itself, not a layer: 8 selects layer 3, while [8] selects
        // layer 8. The cast turns -1 into a mask with all 32 bits set.
        target = LayerMask(static_cast<uint32_t>(v.get<long long>()));
        return;
    }
    ctx.Fail(v, "expected a layer mask: a number, a layer name, a list of names, \"Everything\" or \"Nothing\"");
}

}  // namespace engine

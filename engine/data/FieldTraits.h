/*
 * Chooses at compile time, from a field's C++ type, the code that names the type in messages,
 * loads it from JSON and copies it to another field. The specializations nest: a list hands its
 * elements, and a record its registered fields, to the code for their own types, while FieldScope
 * keeps track of the position for error messages. A failed check calls ctx.Fail, which throws, so
 * the lines after a check rely on it having passed. References by scene path are not filled in
 * during Load: they are queued with Defer and resolved when RunDeferred runs.
 */
#pragma once
// How each kind of field value is read from scene data and copied by Instantiate. Every
// registered field type needs a FieldTraits: numbers, strings, enums, the math types, curves,
// layer masks, references, lists, events, and registered records (the fallback below).
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/data/Event.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TextFile.h"
#include "engine/math/Math.h"

namespace engine {

namespace fields {
float Number(const Json& v, LoadContext& ctx);
int Integer(const Json& v, LoadContext& ctx);
// [x, y, ...] or {"x": .., "y": ..}; exactly `count` numbers (colours also take 3 of 4).
void Numbers(const Json& v, LoadContext& ctx, float* out, int count, const char* names, int minCount);
int LayerNumber(const Json& v, LoadContext& ctx);  // a layer name or number 0..31
void LoadCurve(AnimationCurve& curve, const Json& v, LoadContext& ctx);
void LoadPersistentCalls(EventBase& event, const Json& v, LoadContext& ctx, OpArgKind eventArg);
void CopyPersistentCalls(const EventBase& source, EventBase& target, const CopyContext& ctx);
// The object, transform or component of type `type` on `go`, for a reference field.
const TypeInfo* RequireRecordType(std::type_index type, const Json& v, LoadContext& ctx);
}  // namespace fields

// Registered records (tuning blocks such as EngineConfig): an object of their fields.
template <typename T, typename Enable>
struct FieldTraits {
    // A type that is not a class and matches no specialization stops the build here. Whether a
    // class is registered is only looked up at run time.
    static_assert(std::is_class_v<T>, "no FieldTraits for this field type");
    static std::string TypeName() {
        const TypeInfo* info = TypeRegistry::Get().Find(typeid(T));
        return info ? info->name : "record";
    }
    // Walks the keys in the data, not the registered fields, so a field the data leaves out keeps
    // the value the target already had. A key that is not a registered field is an error.
    static void Load(T& target, const Json& v, LoadContext& ctx) {
        // Must come first: info supplies the record name and the field list used below, and it is
        // used without a null check.
        const TypeInfo* info = fields::RequireRecordType(typeid(T), v, ctx);
        if (!v.is_object()) ctx.Fail(v, "expected an object of " + info->name + " fields");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = info->FindField(it.key());
            if (!f) ctx.Fail(it.value(), "unknown field '" + Excerpt(it.key()) + "' of " + info->name);
            // Lives for one pass of the loop, so the name is taken off again before the next key
            // is added.
            LoadContext::FieldScope scope(ctx, it.key());
            f->load(&target, it.value(), ctx);
        }
    }
    // Copies field by field so that each field type applies its own rule; a Ref inside a record is
    // remapped this way, which plain assignment would not do. In a registered record, members that
    // are not registered fields are left as they are in the target.
    static void Copy(const T& source, T& target, const CopyContext& ctx) {
        const TypeInfo* info = TypeRegistry::Get().Find(typeid(T));
        if (!info) {
            target = source;
            return;
        }
        for (const auto& f : info->fields) f.copy(&source, &target, ctx);
    }
};

template <>
struct FieldTraits<bool> {
    static std::string TypeName() { return "bool"; }
    static void Load(bool& target, const Json& v, LoadContext& ctx) {
        // Only JSON true and false pass; 0, 1 and "true" are refused.
        if (!v.is_boolean()) ctx.Fail(v, "expected true or false");
        target = v.get<bool>();
    }
    static void Copy(const bool& s, bool& t, const CopyContext&) { t = s; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "int"; }
    static void Load(T& target, const Json& v, LoadContext& ctx) { target = static_cast<T>(fields::Integer(v, ctx)); }
    static void Copy(const T& s, T& t, const CopyContext&) { t = s; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "float"; }
    static void Load(T& target, const Json& v, LoadContext& ctx) { target = static_cast<T>(fields::Number(v, ctx)); }
    static void Copy(const T& s, T& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<std::string> {
    static std::string TypeName() { return "string"; }
    static void Load(std::string& target, const Json& v, LoadContext& ctx) {
        if (!v.is_string()) ctx.Fail(v, "expected a string");
        target = v.get<std::string>();
    }
    static void Copy(const std::string& s, std::string& t, const CopyContext&) { t = s; }
};

// True when a SkyEnumTable overload accepts a pointer to E. The null pointer only selects the
// overload by its type.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { SkyEnumTable(static_cast<E*>(nullptr)); };

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string TypeName() {
        if constexpr (NamedEnum<E>) return SkyEnumTable(static_cast<E*>(nullptr)).name;
        else return "enum";
    }
    // An enum with a table takes one of its names, matched exactly including case, or a number. An
    // enum without a table goes straight to the Integer call.
    static void Load(E& target, const Json& v, LoadContext& ctx) {
        if constexpr (NamedEnum<E>) {
            const EnumTable& table = SkyEnumTable(static_cast<E*>(nullptr));
            if (v.is_string()) {
                for (const auto& [name, value] : table.values) {
                    if (name == v.get<std::string>()) {
                        target = static_cast<E>(value);
                        return;
                    }
                }
                // No name matched: the message lists every allowed name, joined as "A, B, C". Fail
                // throws, so a wrong name never falls through to the Integer call.
                std::string names;
                for (const auto& [name, value] : table.values) names += (names.empty() ? "" : ", ") + name;
                ctx.Fail(v, "'" + Excerpt(v.get<std::string>()) + "' is not a " + table.name + " (one of " + names + ")");
            }
        }
        target = static_cast<E>(fields::Integer(v, ctx));
    }
    static void Copy(const E& s, E& t, const CopyContext&) { t = s; }
};

// Load writes through a float pointer to the target, so T must begin with N consecutive floats in
// the order given by NAMES. For Vector3, "xyz" puts x, y and z in floats 0, 1 and 2.
#define SKY_NUMBERS_TRAITS(T, N, NAMES, MIN)                                              \
    template <>                                                                            \
    struct FieldTraits<T> {                                                                \
        static std::string TypeName() { return #T; }                                       \
        static void Load(T& target, const Json& v, LoadContext& ctx) {                     \
            fields::Numbers(v, ctx, reinterpret_cast<float*>(&target), N, NAMES, MIN);     \
        }                                                                                  \
        static void Copy(const T& s, T& t, const CopyContext&) { t = s; }                  \
    };
SKY_NUMBERS_TRAITS(Vector2, 2, "xy", 2)
SKY_NUMBERS_TRAITS(Vector3, 3, "xyz", 3)
SKY_NUMBERS_TRAITS(Vector4, 4, "xyzw", 4)
SKY_NUMBERS_TRAITS(Rect, 4, "xywh", 4)
#undef SKY_NUMBERS_TRAITS

template <>
struct FieldTraits<Color> {
    static std::string TypeName() { return "Color"; }
    // Takes a hex string or numbers; a string is handled completely by FromHex and never reaches
    // Numbers.
    static void Load(Color& target, const Json& v, LoadContext& ctx) {
        if (v.is_string()) {
            if (!Color::FromHex(v.get<std::string>(), target)) ctx.Fail(v, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
            return;
        }
        // Alpha starts at 1 because Numbers accepts three values here: [1, 0.5, 0] gives Color(1,
        // 0.5, 0, 1).
        float c[4] = {0, 0, 0, 1};
        fields::Numbers(v, ctx, c, 4, "rgba", 3);
        target = Color(c[0], c[1], c[2], c[3]);
    }
    static void Copy(const Color& s, Color& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<Quaternion> {
    static std::string TypeName() { return "Quaternion"; }
    // Euler angles in degrees [x, y, z], or {"x", "y", "z", "w"}.
    static void Load(Quaternion& target, const Json& v, LoadContext& ctx) {
        // The "w" key alone tells the two forms apart. An object with just x, y and z is read as
        // Euler angles in degrees, the same as a list of three.
        if (v.is_object() && v.contains("w")) {
            float q[4];
            fields::Numbers(v, ctx, q, 4, "xyzw", 4);
            // Brings the four numbers to unit length, so hand-written or rounded values still give
            // a rotation: (0, 0, 0, 2) becomes (0, 0, 0, 1).
            target = Quaternion::Normalize(Quaternion(q[0], q[1], q[2], q[3]));
            return;
        }
        float e[3];
        fields::Numbers(v, ctx, e, 3, "xyz", 3);
        target = Quaternion::Euler(e[0], e[1], e[2]);
    }
    static void Copy(const Quaternion& s, Quaternion& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<Bounds> {
    static std::string TypeName() { return "Bounds"; }
    static void Load(Bounds& target, const Json& v, LoadContext& ctx) {
        if (!v.is_object()) ctx.Fail(v, "expected {\"center\": [x, y, z], \"size\": [x, y, z]}");
        // Filled first and combined at the end, so the keys may come in either order and a failure
        // leaves the target untouched. A key left out keeps the default Vector3.
        Vector3 center, size;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "center") fields::Numbers(it.value(), ctx, &center.x, 3, "xyz", 3);
            else if (it.key() == "size") fields::Numbers(it.value(), ctx, &size.x, 3, "xyz", 3);
            else ctx.Fail(it.value(), "unknown Bounds key '" + Excerpt(it.key()) + "'");
        }
        target = Bounds(center, size);
    }
    static void Copy(const Bounds& s, Bounds& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<AnimationCurve> {
    static std::string TypeName() { return "AnimationCurve"; }
    static void Load(AnimationCurve& target, const Json& v, LoadContext& ctx) { fields::LoadCurve(target, v, ctx); }
    static void Copy(const AnimationCurve& s, AnimationCurve& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<LayerMask> {
    static std::string TypeName() { return "LayerMask"; }
    // A number, a layer name, a list of layer names, "Everything" or "Nothing".
    static void Load(LayerMask& target, const Json& v, LoadContext& ctx);
    static void Copy(const LayerMask& s, LayerMask& t, const CopyContext&) { t = s; }
};

// References: "Path/To/Object" (or ./Child, ../Sibling, .) inside the same file,
// {"template": "Name"}, {"asset": "Name"}, or null.
template <typename T>
struct FieldTraits<Ref<T>> {
    static std::string TypeName() {
        const TypeInfo* info = TypeRegistry::Get().Find(typeid(T));
        return "reference to " + (info ? info->name : std::string("object"));
    }
    // Turns the object that was found into the pointer the field needs. Scene types go through the
    // GameObject: a Transform field gets its transform, a component field the component on it.
    // Other types must be the found object itself.
    static T* Pick(Object* found, const Json& v, LoadContext& ctx) {
        // Null when found is null or is not a GameObject; the Transform and Component branches
        // report both cases the same way.
        auto* go = dynamic_cast<GameObject*>(found);
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
            return static_cast<T*>(found);
        } else if constexpr (std::is_same_v<T, Transform>) {
            if (!go) ctx.Fail(v, "expected a scene object");
            return &go->transform();
        } else if constexpr (std::is_base_of_v<Component, T>) {
            if (!go) ctx.Fail(v, "expected a scene object");
            T* c = go->GetComponent<T>();
            // TypeName() starts with "reference to ", which is 13 characters, so substr(13) leaves
            // just the type's name.
            if (!c) ctx.Fail(v, "object '" + go->name() + "' has no " + TypeName().substr(13) + " component");
            return c;
        } else {
            // The cast also gives null for a null object, which is why the message falls back to
            // "?" for the name.
            T* asset = dynamic_cast<T*>(found);
            if (!asset) ctx.Fail(v, "'" + (found ? found->name() : std::string("?")) + "' is not a " + TypeName().substr(13));
            return asset;
        }
    }
    static void Load(Ref<T>& target, const Json& v, LoadContext& ctx) {
        // Cleared before anything else, so a null in the data removes an earlier value and a path
        // reference stays null until its deferred fix has run.
        target = nullptr;
        if (v.is_null()) return;
        if (v.is_string()) {
            if (!ctx.allowPaths) ctx.Fail(v, "an asset can only refer to templates and assets, not to scene paths");
            // The lambda holds references to the field and to its JSON value, so both must stay in
            // place until RunDeferred. By then c.self is again the object that was current here,
            // which makes relative paths start from the right place.
            ctx.Defer(v, [&target, &v](LoadContext& c) {
                const std::string path = v.get<std::string>();
                GameObject* go = c.ResolvePath(path, c.self);
                if (!go) c.Fail(v, "no object at path '" + Excerpt(path) + "'");
                target = Pick(go, v, c);
            });
            return;
        }
        // Exactly one key with a string value. Other objects, such as one with both "template" and
        // "asset" or with an unknown kind, fall through to the final Fail.
        if (v.is_object() && v.size() == 1 && v.begin().value().is_string()) {
            const std::string& kind = v.begin().key();
            const std::string name = v.begin().value().get<std::string>();
            if (kind == "template") {
                target = Pick(ctx.resolver().TemplateFor(name, ctx, v), v, ctx);
                return;
            }
            if (kind == "asset") {
                target = Pick(ctx.resolver().AssetFor(name, ctx, v), v, ctx);
                return;
            }
        }
        ctx.Fail(v, "expected a path, {\"template\": name}, {\"asset\": name} or null");
    }
    // Remap decides which object the copy refers to. The static_cast is unchecked, so a result
    // that is not null must be a T, as the source was.
    static void Copy(const Ref<T>& source, Ref<T>& target, const CopyContext& ctx) {
        Object* mapped = ctx.Remap(source.get());
        if constexpr (std::is_same_v<T, Object>) target = mapped;
        else target = static_cast<T*>(mapped);
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static std::string TypeName() { return "list of " + FieldTraits<T>::TypeName(); }
    static void Load(std::vector<T>& target, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) ctx.Fail(v, "expected a list");
        target.clear();
        // Sized once before any element loads. Growing the list inside the loop could move the
        // elements, and a deferred Ref fix keeps the address of its element.
        target.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // Adds the index to the field path, so the third element of "points" is reported as
            // "points[2]".
            LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            // std::vector<bool> packs its values and has no bool& to hand out, so the value is
            // loaded into a local first.
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldTraits<bool>::Load(b, v[i], ctx);
                target[i] = b;
            } else {
                FieldTraits<T>::Load(target[i], v[i], ctx);
            }
        }
    }
    static void Copy(const std::vector<T>& source, std::vector<T>& target, const CopyContext& ctx) {
        // Clearing first gives every element a fresh default before Copy fills it, so nothing of
        // the old list remains. Source and target must therefore be different lists.
        target.clear();
        target.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                target[i] = source[i];
            } else {
                FieldTraits<T>::Copy(source[i], target[i], ctx);
            }
        }
    }
};

template <typename... Args>
struct FieldTraits<Event<Args...>> {
    static std::string TypeName() { return "event"; }
    // The argument types are reduced to an OpArgKind value here, because the functions that load
    // and copy the calls see just an EventBase. An event without arguments gives None.
    static OpArgKind EventArg() {
        if constexpr (sizeof...(Args) == 0) return OpArgKind::None;
        else return detail::ArgKindOf<Args...>();
    }
    static void Load(Event<Args...>& target, const Json& v, LoadContext& ctx) {
        fields::LoadPersistentCalls(target, v, ctx, EventArg());
    }
    static void Copy(const Event<Args...>& source, Event<Args...>& target, const CopyContext& ctx) {
        fields::CopyPersistentCalls(source, target, ctx);
    }
};

}  // namespace engine

#pragma once
// The type registry: every component, asset and record type that scene data can name, with its
// fields (loaded from scene data and copied by Instantiate) and its scene-bindable operations
// (bound events and delayed calls by name). Types register next to their class with the macros
// of engine/data/Reflect.h.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class LoadContext;  // engine/data: where a value came from, and deferred reference fix-ups

// Maps the objects of a copied hierarchy to their copies, so references inside it follow.
class CopyContext {
public:
    Object* Remap(Object* source) const {
        auto it = map.find(source);
        return it == map.end() ? source : it->second;
    }
    std::unordered_map<const Object*, Object*> map;
};

// Names of an enum's values in scene data. Declare next to the enum, in its namespace:
//   SKY_ENUM(MeasurementSystem, {"KM", 0}, {"Mile", 1})
struct EnumTable {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};
#define SKY_ENUM(E, ...)                                                  \
    inline const ::engine::EnumTable& SkyEnumTable(E*) {                  \
        static const ::engine::EnumTable table{#E, {__VA_ARGS__}};        \
        return table;                                                     \
    }

// How a value of C++ type T is read from scene data and copied; specialised in engine/data.
template <typename T, typename Enable = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    std::string typeName;  // for error messages
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> load;
    std::function<void(const void* source, void* target, const CopyContext& ctx)> copy;
};

enum class OpArgKind { None, Bool, Int, Float, String, Object };
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::type_index objectType = typeid(void);  // pointee type when arg is Object
    std::function<bool(Object*)> acceptsObject;  // when arg is Object: is this object usable?
    std::function<void(void* self, const OpArg& arg)> call;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::optional<std::type_index> baseType;
    std::function<std::unique_ptr<Component>()> createComponent;  // empty for abstract types
    std::function<std::unique_ptr<Object>()> createAsset;
    std::function<void*(Object*)> fromObject;  // adjusts an Object* to this type's address
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const TypeInfo* Base() const;
    bool IsA(const TypeInfo& other) const;
    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view field) const;
    const OpInfo* FindOp(std::string_view op) const;
    // Copies every registered field along the base chain (Instantiate).
    void CopyFields(const Object& source, Object& target, const CopyContext& ctx) const;
    void* Self(Object& object) const { return fromObject(&object); }
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    TypeInfo& Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Of(const Object& object) const { return Find(typeid(object)); }
    template <typename T> const TypeInfo* Find() const { return Find(typeid(T)); }
    std::vector<const TypeInfo*> All() const;

    // Calls a registered operation on an object, converting the argument where it fits
    // (an int for a float). False, with a reason, when it cannot.
    static bool Call(Object& target, const OpInfo& op, const OpArg& arg, std::string* why = nullptr);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
template <typename T> struct MemberPointerTraits;
template <typename C, typename F> struct MemberPointerTraits<F C::*> {
    using Class = C;
    using Field = F;
};
template <typename A> OpArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return OpArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return OpArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return OpArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return OpArgKind::String;
    else if constexpr (std::is_pointer_v<D>) return OpArgKind::Object;
    else static_assert(sizeof(A) == 0, "operations take no argument or one bool, int, float, string or object pointer");
}
template <typename A> decltype(auto) ArgFrom(const OpArg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return std::get<bool>(arg);
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(std::get<int>(arg));
    else if constexpr (std::is_integral_v<D>) return static_cast<D>(std::get<int>(arg));
    else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(std::get<float>(arg));
    else if constexpr (std::is_same_v<D, std::string>) return std::get<std::string>(arg);
    else if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(std::get<std::string>(arg));
    else if constexpr (std::is_pointer_v<D>) {
        Object* o = std::get<Object*>(arg);
        return o ? dynamic_cast<D>(o) : static_cast<D>(nullptr);
    }
}
}  // namespace detail

// Collects one type's fields and operations at registration.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename M>
    TypeBuilder& Field(std::string name, M member) {
        using F = typename detail::MemberPointerTraits<M>::Field;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<F>::TypeName();
        f.load = [member](void* self, const nlohmann::json& value, LoadContext& ctx) {
            FieldTraits<F>::Load(static_cast<T*>(self)->*member, value, ctx);
        };
        f.copy = [member](const void* source, void* target, const CopyContext& ctx) {
            FieldTraits<F>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename C>
    TypeBuilder& Op(std::string name, void (C::*method)()) {
        OpInfo op;
        op.name = std::move(name);
        op.call = [method](void* self, const OpArg&) { (static_cast<T*>(self)->*method)(); };
        info_.ops.push_back(std::move(op));
        return *this;
    }
    template <typename C, typename A>
    TypeBuilder& Op(std::string name, void (C::*method)(A)) {
        OpInfo op;
        op.name = std::move(name);
        op.arg = detail::ArgKindOf<A>();
        if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>) {
            using P = std::remove_pointer_t<std::remove_cvref_t<A>>;
            op.objectType = typeid(P);
            op.acceptsObject = [](Object* o) { return o == nullptr || dynamic_cast<P*>(o) != nullptr; };
        }
        op.call = [method](void* self, const OpArg& arg) {
            (static_cast<T*>(self)->*method)(detail::ArgFrom<A>(arg));
        };
        info_.ops.push_back(std::move(op));
        return *this;
    }
    // Operations with a return value are callable too; the value is dropped.
    template <typename C, typename R>
        requires(!std::is_void_v<R>)
    TypeBuilder& Op(std::string name, R (C::*method)()) {
        OpInfo op;
        op.name = std::move(name);
        op.call = [method](void* self, const OpArg&) { (void)(static_cast<T*>(self)->*method)(); };
        info_.ops.push_back(std::move(op));
        return *this;
    }
    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

namespace detail {
template <typename T, typename Base>
TypeInfo MakeTypeInfo(std::string name, TypeKind kind) {
    TypeInfo info;
    info.name = std::move(name);
    info.kind = kind;
    info.type = typeid(T);
    if constexpr (!std::is_void_v<Base>) info.baseType = std::type_index(typeid(Base));
    if constexpr (std::is_base_of_v<Object, T>) {
        info.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    }
    return info;
}
}  // namespace detail

template <typename T, typename Base>
bool RegisterType(std::string name, TypeKind kind, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo info = detail::MakeTypeInfo<T, Base>(std::move(name), kind);
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
        }
    } else if constexpr (std::is_base_of_v<Object, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.createAsset = [] { return std::unique_ptr<Object>(new T()); };
        }
    }
    TypeInfo& stored = TypeRegistry::Get().Add(std::move(info));
    TypeBuilder<T> builder(stored);
    if (reflect) reflect(builder);
    return true;
}

}  // namespace engine

/*
 * Stores one TypeInfo per registered type and answers lookups by name, by C++ type and along the
 * base chain. Bases are looked up at each step, so a derived type may be registered before its
 * base, and an unregistered base ends the chain. CopyFields and Call use fromObject to turn an
 * Object pointer into the address that the field and operation functions expect.
 */
#include "engine/core/Reflection.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Format.h"

namespace engine {

const TypeInfo* TypeInfo::Base() const {
    return baseType ? TypeRegistry::Get().Find(*baseType) : nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        // Compares addresses, so other must be the registry's own entry, not a copy.
        if (t == &other) return true;
    }
    return false;
}

// The nearest type wins, so a derived field hides a base field of the same name. The pointer
// refers into the fields vector and holds only until that vector changes.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const auto& f : t->fields) {
            if (f.name == field) return &f;
        }
    }
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const auto& o : t->ops) {
            if (o.name == op) return &o;
        }
    }
    return nullptr;
}

// The target must be of this type or derived from it, since each level casts it to the class that
// registered the fields.
void TypeInfo::CopyFields(const Object& source, Object& target, const CopyContext& ctx) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t->fields.empty() || !t->fromObject) continue;
        // The address is worked out per level because a base can sit at a different offset. The
        // const_cast only satisfies fromObject's signature; the source is passed on as const.
        const void* src = t->fromObject(const_cast<Object*>(&source));
        void* dst = t->fromObject(&target);
        for (const auto& f : t->fields) f.copy(src, dst, ctx);
    }
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    if (byName_.count(info.name)) {
        // Two C++ types under one scene-data name would make content ambiguous.
        std::fprintf(stderr, "[error] type name '%s' is registered twice\n", info.name.c_str());
        std::abort();
    }
    // Held by pointer so the returned reference survives later growth of types_; RegisterType
    // fills in fields and operations through it after this call.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    types_.push_back(std::move(owned));
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

bool TypeRegistry::Call(Object& target, const OpInfo& op, const OpArg& arg, std::string* why) {
    const TypeInfo* type = Get().Of(target);
    // The operation may belong to a base type: find which, to adjust the pointer.
    const TypeInfo* owner = nullptr;
    for (const TypeInfo* t = type; t && !owner; t = t->Base()) {
        for (const auto& o : t->ops) {
            // Matched by address, so op must come from the registry. An object whose own type is
            // unregistered finds no owner, even if its base is registered.
            if (&o == &op) owner = t;
        }
    }
    if (!owner) {
        if (why) *why = Format("{0} has no operation {1}", type ? type->name : std::string("object"), op.name);
        return false;
    }
    OpArg converted = arg;
    auto fail = [&](const char* expected) {
        if (why) *why = Format("operation {0} takes {1}", op.name, expected);
        return false;
    };
    switch (op.arg) {
        // An operation without a parameter ignores whatever argument was given.
        case OpArgKind::None: converted = std::monostate{}; break;
        case OpArgKind::Bool:
            if (!std::holds_alternative<bool>(arg)) return fail("a bool");
            break;
        case OpArgKind::Int:
            if (!std::holds_alternative<int>(arg)) return fail("an int");
            break;
        case OpArgKind::Float:
            // An int widens to a float, so 3 becomes 3.0f; a float given for an int is refused.
            if (std::holds_alternative<int>(arg)) converted = static_cast<float>(std::get<int>(arg));
            else if (!std::holds_alternative<float>(arg)) return fail("a float");
            break;
        case OpArgKind::String:
            if (!std::holds_alternative<std::string>(arg)) return fail("a string");
            break;
        case OpArgKind::Object:
            // An empty argument counts as a null object, which still goes through acceptsObject
            // below.
            if (std::holds_alternative<std::monostate>(arg)) converted = static_cast<Object*>(nullptr);
            else if (!std::holds_alternative<Object*>(arg)) return fail("an object");
            if (op.acceptsObject && !op.acceptsObject(std::get<Object*>(converted))) return fail("another kind of object");
            break;
    }
    op.call(owner->fromObject(&target), converted);
    return true;
}

}  // namespace engine

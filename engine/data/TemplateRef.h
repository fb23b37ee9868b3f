#pragma once
// TemplateRef: a template that content names ({"template": "Name"}) for the game to create copies
// of, built when first asked for rather than when the naming file loads. Settings that list every
// rig and vehicle the game could make (the touch rig on a desktop, a bike the scene already holds)
// then cost nothing until one is wanted. The name is checked at load, so a misspelt one still fails
// there with the file and the line; a template whose own file is broken is logged, and reads as
// null, when it is first asked for.
#include <cstddef>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTraits.h"

namespace engine {

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::nullptr_t) {}
    TemplateRef(GameObject* object) : object_(object) {}
    // Names a template of the running engine's content, built on the first get().
    static TemplateRef Named(std::string name);

    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The template's name, or empty when set from an object.
    const std::string& name() const { return name_; }
    // Not asked for yet (nothing built).
    bool pending() const { return pending_; }

private:
    std::string name_;
    mutable Ref<GameObject> object_;
    mutable bool pending_ = false;
};

// {"template": "Name"} or null.
template <>
struct FieldTraits<TemplateRef> {
    static std::string TypeName() { return "template"; }
    static void Load(TemplateRef& target, const Json& v, LoadContext& ctx);
    static void Copy(const TemplateRef& s, TemplateRef& t, const CopyContext&) { t = s; }
};

}  // namespace engine

/*
 * Loading a field checks the template's name and stores it as pending; the first get() exchanges
 * it for the engine's object, which later calls return.
 */
#include "engine/data/TemplateRef.h"

#include "engine/core/Engine.h"

namespace engine {

TemplateRef TemplateRef::Named(std::string name) {
    TemplateRef r;
    r.name_ = std::move(name);
    r.pending_ = true;
    return r;
}

GameObject* TemplateRef::get() const {
    if (pending_) {
        // Cleared before the lookup, so a template that fails to build is not tried again on each
        // call.
        pending_ = false;
        if (Engine::Exists()) object_ = Engine::Get().content().Template(name_);
    }
    return object_.get();
}

void FieldTraits<TemplateRef>::Load(TemplateRef& target, const Json& v, LoadContext& ctx) {
    target = nullptr;
    if (v.is_null()) return;
    if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string()) {
        const std::string name = v["template"].get<std::string>();
        if (!ctx.resolver().TemplateExists(name)) ctx.Fail(v, "no template named '" + Excerpt(name) + "'");
        target = TemplateRef::Named(name);
        return;
    }
    ctx.Fail(v, "expected {\"template\": name} or null");
}

}  // namespace engine

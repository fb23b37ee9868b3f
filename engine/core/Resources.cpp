/*
 * Finds named templates and assets in the running engine's content loader, giving null when no
 * engine exists.
 */
#include "engine/core/Resources.h"

#include "engine/core/Engine.h"

namespace engine {

Object* Resources::LoadObject(std::string_view name, bool wantTemplate) {
    if (!Engine::Exists()) return nullptr;
    ContentLoader& content = Engine::Get().content();
    if (wantTemplate) return content.Template(name);
    return content.Asset(name);
}

}  // namespace engine

#pragma once
// Resources by name: templates (as GameObject) and assets from the content folder.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class Resources {
public:
    static Object* LoadObject(std::string_view name, bool wantTemplate);
    template <typename T>
    static T* Load(std::string_view name) {
        if constexpr (std::is_same_v<T, GameObject>) return static_cast<GameObject*>(LoadObject(name, true));
        else return dynamic_cast<T*>(LoadObject(name, false));
    }
};

// Base of data-only assets (settings and tuning records kept as files).
class ScriptableObject : public Object {};

}  // namespace engine

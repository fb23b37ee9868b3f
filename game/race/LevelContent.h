#pragma once
// LevelContent: a level's geometry, built from its template ("levels/Level07") under this object
// the first time the object is activated. The race scene holds twenty of them, inactive, so
// only the level raced costs anything to load.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class LevelContent : public engine::Component {
public:
    std::string templateName;  // the level's template, "levels/LevelNN"

    bool WantsUpdates() const override { return false; }
    void Awake() override;

    // The built level (the template's copy), or null before activation or when the template is missing.
    engine::GameObject* Level() const { return level_.get(); }

private:
    engine::Ref<engine::GameObject> level_;
};

}  // namespace game

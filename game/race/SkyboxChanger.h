#pragma once
// SkyboxChanger: ChangeSkybox puts one of its skies, drawn uniformly, on the scene.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace game {

class SkyboxChanger : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> skyboxes;  // sky materials to choose from

    bool WantsUpdates() const override { return false; }
    void ChangeSkybox();
};

}  // namespace game

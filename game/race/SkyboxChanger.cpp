/*
 * Replaces the scene's skybox with a randomly picked entry of skyboxes.
 */
#include "game/race/SkyboxChanger.h"

#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSettings.h"

namespace game {

void SkyboxChanger::ChangeSkybox() {
    if (skyboxes.empty()) return;
    // The upper bound has to be exclusive: three skyboxes must give 0, 1 or 2. An empty list
    // returned above.
    const int index = engine::Random::Range(0, static_cast<int>(skyboxes.size()));
    engine::RenderSettings::setSkybox(skyboxes[static_cast<size_t>(index)]);
}

SKY_COMPONENT(SkyboxChanger, engine::Component) {
    t.Field("skyboxes", &SkyboxChanger::skyboxes);
    t.Op("ChangeSkybox", &SkyboxChanger::ChangeSkybox);
}

}  // namespace game

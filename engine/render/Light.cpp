/*
 * A light joins the render system's registry when it is enabled and leaves it when disabled.
 * Reflection exposes its settings to scene data by field name.
 */
#include "engine/render/Light.h"

#include "engine/data/Reflect.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { RenderSystem::Get().Add(this); }
void Light::OnDisable() { RenderSystem::Get().Remove(this); }

// Light names this struct a friend, which lets the member pointers below reach its private fields.
struct LightFields {
    static void Reflect(TypeBuilder<Light>& t) {
        t.Field("lightType", &Light::type_);  // "type" names the component in scene data
        t.Field("color", &Light::color_);
        t.Field("intensity", &Light::intensity_);
        t.Field("range", &Light::range_);
        t.Field("spotAngle", &Light::spotAngle_);
        t.Field("shadows", &Light::shadows_);
        t.Field("shadowStrength", &Light::shadowStrength_);
        t.Field("shadowBias", &Light::shadowBias_);
    }
};

SKY_COMPONENT(Light, Component) { LightFields::Reflect(t); }

}  // namespace engine

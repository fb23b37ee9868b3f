#pragma once
// Light: a directional light (the sun; one of them casts the shadow map) or a point light with a
// range. Spot lights are drawn as point lights.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Light : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    LightType type() const { return type_; }
    void setType(LightType t) { type_ = t; }
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    float range() const { return range_; }
    void setRange(float r) { range_ = r; }
    float spotAngle() const { return spotAngle_; }
    void setSpotAngle(float a) { spotAngle_ = a; }
    LightShadows shadows() const { return shadows_; }
    void setShadows(LightShadows s) { shadows_ = s; }
    float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float s) { shadowStrength_ = s; }
    float shadowBias() const { return shadowBias_; }
    void setShadowBias(float b) { shadowBias_ = b; }

    int registryIndex = -1;

private:
    friend struct LightFields;
    LightType type_ = LightType::Point;
    Color color_ = Color::white;
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
    float shadowBias_ = 0.05f;
};

}  // namespace engine

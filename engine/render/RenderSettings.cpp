/*
 * Keeps the scene's look and the quality choice in two function-local statics, reached through
 * static accessors. A SceneRenderSettings component copies its fields into the first store when it
 * wakes, and RenderSystem reads both stores while it prepares a frame. A scene unload resets the
 * first store only, so the quality level and vsync outlive scene changes.
 */
#include "engine/render/RenderSettings.h"

#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"

namespace engine {

namespace {
// Fog starts off here but on in SceneRenderSettings, so a scene with an untouched component gets
// fog and a scene without one does not.
struct Settings {
    AmbientMode ambientMode = AmbientMode::Trilight;
    Color sky{0.55f, 0.65f, 0.80f, 1.0f};
    Color equator{0.45f, 0.48f, 0.52f, 1.0f};
    Color ground{0.25f, 0.24f, 0.22f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.74f, 0.84f, 0.94f, 1.0f};
    float fogDensity = 0.01f;
    float fogStart = 60.0f, fogEnd = 400.0f;
    std::shared_ptr<Material> skybox;
    // Tells a sky that was never chosen from one deliberately set to null; the pointer is null in
    // both cases.
    bool skyboxSet = false;
    Ref<Light> sun;
};
// Built on the first call, so code running during static initialisation still finds a constructed
// object.
Settings& S() {
    static Settings s;
    return s;
}

struct Quality {
    int level = 2;
    int vsync = 1;
    // Values follow the member order of QualityLevel. Medium, for example, has hard shadows on a
    // 1024 map out to 40 metres, 2 point lights, half the particles, no MSAA and no soft filter.
    std::vector<QualityLevel> levels = {
        {"Low", ShadowQuality::Disable, 512, 30.0f, 0, 0.25f, 0, false},
        {"Medium", ShadowQuality::HardOnly, 1024, 40.0f, 2, 0.5f, 0, false},
        {"High", ShadowQuality::All, 1024, 60.0f, 4, 1.0f, 0, false},
        {"Ultra", ShadowQuality::All, 2048, 90.0f, 8, 1.0f, 4, true},
    };
};
Quality& Q() {
    static Quality q;
    return q;
}
}  // namespace

AmbientMode RenderSettings::ambientMode() { return S().ambientMode; }
void RenderSettings::setAmbientMode(AmbientMode m) { S().ambientMode = m; }
// The flat ambient colour has no storage of its own: setting it also changes the sky colour, and
// the other way round.
Color RenderSettings::ambientLight() { return S().sky; }
void RenderSettings::setAmbientLight(const Color& c) { S().sky = c; }
Color RenderSettings::ambientSkyColor() { return S().sky; }
void RenderSettings::setAmbientSkyColor(const Color& c) { S().sky = c; }
Color RenderSettings::ambientEquatorColor() { return S().equator; }
void RenderSettings::setAmbientEquatorColor(const Color& c) { S().equator = c; }
Color RenderSettings::ambientGroundColor() { return S().ground; }
void RenderSettings::setAmbientGroundColor(const Color& c) { S().ground = c; }
float RenderSettings::ambientIntensity() { return S().ambientIntensity; }
void RenderSettings::setAmbientIntensity(float i) { S().ambientIntensity = i; }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::setFog(bool on) { S().fog = on; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::setFogMode(FogMode m) { S().fogMode = m; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::setFogColor(const Color& c) { S().fogColor = c; }
float RenderSettings::fogDensity() { return S().fogDensity; }
void RenderSettings::setFogDensity(float d) { S().fogDensity = d; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
void RenderSettings::setFogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::setFogEndDistance(float d) { S().fogEnd = d; }

std::shared_ptr<Material> RenderSettings::skybox() {
    // The default sky is created on the first read and cached, so later calls return the same
    // material.
    if (!S().skyboxSet) {
        S().skybox = std::make_shared<Material>("Skybox/Procedural");
        S().skyboxSet = true;
    }
    return S().skybox;
}
void RenderSettings::setSkybox(std::shared_ptr<Material> m) {
    S().skybox = std::move(m);
    // Set even when the material is null; otherwise the getter would put the procedural sky back.
    S().skyboxSet = true;
}
Light* RenderSettings::sun() { return S().sun.get(); }
void RenderSettings::setSun(Light* light) { S().sun = light; }

// Replacing the whole struct also clears skyboxSet, so the next skybox() call builds a new default
// material.
void RenderSettings::ResetToDefaults() { S() = Settings(); }

void SceneRenderSettings::Apply() {
    RenderSettings::setAmbientMode(ambientMode);
    RenderSettings::setAmbientSkyColor(ambientSkyColor);
    RenderSettings::setAmbientEquatorColor(ambientEquatorColor);
    RenderSettings::setAmbientGroundColor(ambientGroundColor);
    RenderSettings::setAmbientIntensity(ambientIntensity);
    RenderSettings::setFog(fog);
    RenderSettings::setFogMode(fogMode);
    RenderSettings::setFogColor(fogColor);
    RenderSettings::setFogDensity(fogDensity);
    RenderSettings::setFogStartDistance(fogStartDistance);
    RenderSettings::setFogEndDistance(fogEndDistance);
    // Unlike the fields above, a null skybox or unset sun leaves the current value alone.
    if (skybox) RenderSettings::setSkybox(skybox);
    if (sun) RenderSettings::setSun(sun.get());
}

// A new field needs a line here to be registered and one in Apply to reach RenderSettings.
SKY_COMPONENT(SceneRenderSettings, Component) {
    t.Field("ambientMode", &SceneRenderSettings::ambientMode);
    t.Field("ambientSkyColor", &SceneRenderSettings::ambientSkyColor);
    t.Field("ambientEquatorColor", &SceneRenderSettings::ambientEquatorColor);
    t.Field("ambientGroundColor", &SceneRenderSettings::ambientGroundColor);
    t.Field("ambientIntensity", &SceneRenderSettings::ambientIntensity);
    t.Field("fog", &SceneRenderSettings::fog);
    t.Field("fogMode", &SceneRenderSettings::fogMode);
    t.Field("fogColor", &SceneRenderSettings::fogColor);
    t.Field("fogDensity", &SceneRenderSettings::fogDensity);
    t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    t.Field("skybox", &SceneRenderSettings::skybox);
    t.Field("sun", &SceneRenderSettings::sun);
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : Q().levels) out.push_back(l.name);
    return out;
}
int QualitySettings::count() { return static_cast<int>(Q().levels.size()); }
int QualitySettings::GetQualityLevel() { return Q().level; }
// The index is clamped, so with four levels 7 becomes 3 and -2 becomes 0. current() indexes the
// table unchecked and relies on this. The second argument is ignored.
void QualitySettings::SetQualityLevel(int index, bool) {
    if (index < 0) index = 0;
    if (index >= count()) index = count() - 1;
    Q().level = index;
}
const QualityLevel& QualitySettings::current() { return Q().levels[static_cast<size_t>(Q().level)]; }
const QualityLevel& QualitySettings::level(int index) {
    if (index < 0) index = 0;
    if (index >= count()) index = count() - 1;
    return Q().levels[static_cast<size_t>(index)];
}
int QualitySettings::vSyncCount() { return Q().vsync; }
// Clamped to 0 or 1: -3 gives 0 and 4 gives 1.
void QualitySettings::setVSyncCount(int c) { Q().vsync = c < 0 ? 0 : (c > 1 ? 1 : c); }

}  // namespace engine

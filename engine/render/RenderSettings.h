#pragma once
// RenderSettings: the scene-wide look (ambient light, fog, sky material, sun). A scene sets them
// with a SceneRenderSettings component; they return to the defaults when a scene unloads.
// QualitySettings: the named quality levels and what each changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class RenderSettings {
public:
    static AmbientMode ambientMode();
    static void setAmbientMode(AmbientMode m);
    static Color ambientLight();  // the flat ambient colour (same as ambientSkyColor)
    static void setAmbientLight(const Color& c);
    static Color ambientSkyColor();
    static void setAmbientSkyColor(const Color& c);
    static Color ambientEquatorColor();
    static void setAmbientEquatorColor(const Color& c);
    static Color ambientGroundColor();
    static void setAmbientGroundColor(const Color& c);
    static float ambientIntensity();
    static void setAmbientIntensity(float i);

    static bool fog();
    static void setFog(bool on);
    static FogMode fogMode();
    static void setFogMode(FogMode m);
    static Color fogColor();
    static void setFogColor(const Color& c);
    static float fogDensity();
    static void setFogDensity(float d);
    static float fogStartDistance();
    static void setFogStartDistance(float d);
    static float fogEndDistance();
    static void setFogEndDistance(float d);

    // The sky drawn by cameras that clear to Skybox ("Skybox/Procedural" by default); null
    // clears to the camera's background colour.
    static std::shared_ptr<Material> skybox();
    static void setSkybox(std::shared_ptr<Material> m);
    // The directional light that casts shadows; when unset, the brightest directional light.
    static Light* sun();
    static void setSun(Light* light);

    static void ResetToDefaults();
};

// Applies its fields to RenderSettings when it wakes up.
class SceneRenderSettings : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override { Apply(); }
    void Apply();

    AmbientMode ambientMode = AmbientMode::Trilight;
    Color ambientSkyColor{0.55f, 0.65f, 0.80f, 1.0f};
    Color ambientEquatorColor{0.45f, 0.48f, 0.52f, 1.0f};
    Color ambientGroundColor{0.25f, 0.24f, 0.22f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.74f, 0.84f, 0.94f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 60.0f;
    float fogEndDistance = 400.0f;
    std::shared_ptr<Material> skybox;  // null keeps the default sky
    Ref<Light> sun;
};

struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::All;
    int shadowResolution = 2048;     // texels per side of the shadow map
    float shadowDistance = 60.0f;    // metres from the camera that get shadows
    int pixelLightCount = 4;         // point lights per frame
    float particleLimit = 1.0f;      // share of each system's maxParticles
    int antiAliasing = 0;            // MSAA samples: 0, 2 or 4
    bool softShadows = false;        // soft lights get a 4-tap filter (else the 2x2 hardware one)
};

class QualitySettings {
public:
    // "Low", "Medium", "High", "Ultra".
    static std::vector<std::string> names();
    static int count();
    static int GetQualityLevel();
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static const QualityLevel& level(int index);

    static ShadowQuality shadows() { return current().shadows; }
    static int shadowResolution() { return current().shadowResolution; }
    static float shadowDistance() { return current().shadowDistance; }
    static int pixelLightCount() { return current().pixelLightCount; }
    static int antiAliasing() { return current().antiAliasing; }
    // 0: no vsync, 1: every vertical blank.
    static int vSyncCount();
    static void setVSyncCount(int count);
};

}  // namespace engine

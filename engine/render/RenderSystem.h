#pragma once
// RenderSystem: the engine module that knows every camera, light, renderer and particle system.
// In the frame's render phase (after LateUpdate) it
//   1. steps particle systems and trails with the frame time,
//   2. culls renderers against each camera's frustum (this sets Renderer::isVisible for the
//      next frame), cameras in depth order,
//   3. sorts opaque draws by material and mesh and blended ones back to front, builds particle
//      billboards and trail strips into one vertex stream, fits the sun's shadow map,
//   4. hands the frame to the graphics device, if there is one (none when headless).
// At the end of the frame it draws the Canvas2D on top and takes a requested screenshot.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class ParticleSystem;

class RenderSystem : public EngineModule {
public:
    RenderSystem();
    ~RenderSystem() override;
    // The engine's render system, added (without a device) when the engine has none.
    static RenderSystem& Get();
    // Null when the engine has none (or there is no engine).
    static RenderSystem* Find();

    void SetDevice(GraphicsDevice* device) { device_ = device; }
    // Without a device the render phase still steps effects and culls, for Renderer::isVisible
    // (tests and tools read it). A run that shows nothing to anyone turns that off: nothing is
    // then visible, so visual-only updates keyed to visibility are skipped too.
    void SetWorksWithoutDevice(bool on) { worksWithoutDevice_ = on; }
    GraphicsDevice* device() const { return device_; }

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    // The frame number of the last render phase (Renderer::isVisible compares with it).
    int64_t lastRenderedFrame() const { return frame_; }
    const RenderStats& stats() const { return stats_; }

    // Writes the next finished frame (3D and canvas) to a PNG; false when there is no device.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    bool lastScreenshotOk() const { return screenshotOk_; }

    void Render() override;
    void EndFrame() override;
    void OnSceneUnloading(Scene& scene) override;

private:
    void StepEffects();
    void BuildView(Camera& camera, ViewData& view, bool draw);
    void AddRenderer(Renderer& r, ViewData& view, Camera& camera);
    void AddParticles(ParticleSystem& ps, ViewData& view);
    void FitShadows(ViewData& view, Camera& camera);
    void CollectLights(ViewData& view);

    GraphicsDevice* device_ = nullptr;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    int64_t frame_ = -1;
    FrameData frame_data_;
    RenderStats stats_;
    std::string screenshotPath_;
    bool screenshotOk_ = false;
    bool worksWithoutDevice_ = true;
    std::shared_ptr<Material> particleMaterial_, trailMaterial_;
};

}  // namespace engine

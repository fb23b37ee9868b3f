#pragma once
// What the render system hands a graphics backend each frame: per camera, the sorted draw lists
// (static meshes by pointer, dynamic geometry of particles and trails as ranges of one shared
// vertex stream), the lights, fog and sky, and the shadow casters of the sun's shadow map.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Canvas2D;

struct RenderVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color32 color;
};

struct DrawItem {
    const Mesh* mesh = nullptr;   // null: dynamic geometry
    int subMesh = 0;
    uint32_t firstIndex = 0;      // dynamic geometry: range in FrameData::dynamicIndices
    uint32_t indexCount = 0;
    const Material* material = nullptr;
    const ShaderProperties* block = nullptr;  // the renderer's property block, or null
    const Texture2D* mainTexture = nullptr;   // overrides _MainTex (text atlases)
    Matrix4x4 model;
    float distance = 0.0f;  // from the camera, for sorting
    bool receiveShadows = true;
    bool twoSided = false;
};

struct PointLightData {
    Vector3 position;
    float range;
    Color color;  // linear, times intensity
};

struct ViewData {
    Matrix4x4 view, projection, viewProjection;
    Vector3 cameraPosition;
    Rect pixelRect;  // bottom-left origin
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    const Material* skybox = nullptr;
    std::vector<DrawItem> opaque, transparent;

    // The sun and its shadow map for this view.
    bool hasSun = false;
    Vector3 sunDirection;  // towards the light
    Color sunColor;        // linear, times intensity
    bool shadows = false;
    bool softShadows = false;    // four filtered taps
    bool smoothShadows = false;  // filtered (2x2) lookups; else nearest, hard-edged
    int shadowResolution = 2048;
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;
    Matrix4x4 shadowViewProjection;
    std::vector<DrawItem> shadowCasters;
    std::vector<PointLightData> pointLights;
};

struct FrameData {
    int width = 0, height = 0;
    int antiAliasing = 0;
    // Ambient (linear) and fog, shared by every view.
    Color ambientSky, ambientEquator, ambientGround;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor;
    float fogDensity = 0.01f, fogStart = 0.0f, fogEnd = 300.0f;
    std::vector<ViewData> views;
    std::vector<RenderVertex> dynamicVertices;
    std::vector<uint32_t> dynamicIndices;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int visibleRenderers = 0;
    double prepareMs = 0.0;  // our CPU work: simulation, culling, sorting, batching
    double submitMs = 0.0;   // issuing the GL calls (driver work included)
};

// A backend that draws frames: the GL one, or none at all (headless).
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    virtual void DrawFrame(const FrameData& frame, RenderStats& stats) = 0;
    virtual void DrawCanvas(const Canvas2D& canvas, int width, int height, RenderStats& stats) = 0;
    // The colour buffer as RGBA8, top row first.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Waits for the GPU to finish (benchmarks).
    virtual void Finish() = 0;
};

}  // namespace engine

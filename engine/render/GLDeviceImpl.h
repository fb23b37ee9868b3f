#pragma once
// Internals of the GL backend shared by its two source files (resources and canvas in
// GLDevice.cpp, the 3D passes in GLFrame.cpp).
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>

#include "engine/render/GLDevice.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct GLProgram {
    GLuint id = 0;
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

struct SurfaceUniforms {
    GLint model, viewProj, normalMatrix, shadowMatrix, mainTexST, shadowNormalOffset;
    GLint color, mainTex, emission, gloss, metallic, cameraPos;
    GLint ambientSky, ambientEquator, ambientGround, sunDir, sunColor;
    GLint shadowMap, shadowStrength, shadowTexel, pointCount, pointPos, pointColor, fog, fogColor;
};

// One compiled variant of the surface shader (see the #defines in GLShaders.cpp).
struct SurfaceVariant {
    GLProgram program;
    SurfaceUniforms u{};
    int viewStamp = -1;  // the view whose uniforms it holds
};

namespace surface_flags {
constexpr uint32_t kLit = 1u, kShadowShift = 1u, kSpecular = 8u, kPoints = 16u, kFogShift = 5u, kAlphaMask = 128u,
                   kEmission = 256u, kTextured = 512u;
}

// The GPU copy of a mesh or texture; `alive` tells whether its device still exists.
struct GLMeshData final : GpuResource {
    std::weak_ptr<int> alive;
    const void* owner = nullptr;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<uint32_t> subFirst, subCount;
    ~GLMeshData() override;
};

struct GLTextureData final : GpuResource {
    std::weak_ptr<int> alive;
    const void* owner = nullptr;
    uint64_t version = 0;
    GLuint id = 0;
    ~GLTextureData() override;
};

struct GLDevice::Impl {
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    GLProgram depth, sky, canvas;
    std::map<uint32_t, std::unique_ptr<SurfaceVariant>> surfaces;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyIndexCount = 0;
    GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;
    GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaW = 0, msaaH = 0, msaaSamples = 0;
    std::unique_ptr<Texture2D> white;
    std::shared_ptr<Texture2D> clouds;  // tiling cloud cover the sky samples
    float cloudCover = -1.0f;           // the cover it was made for
    void EnsureClouds(float cover);
    int viewStamp = 0;

    // Uploads if needed; returns the mesh's GPU data.
    GLMeshData* MeshData(const Mesh& mesh);
    GLuint TextureId(const Texture2D* texture);
    void EnsureShadowMap(int size);
    void EnsureMsaa(int w, int h, int samples);
    // The surface shader variant for these flags, compiled on first use (null if it fails).
    SurfaceVariant* Surface(uint32_t flags);
};

bool BuildProgram(GLProgram& p, const char* vs, const char* fs, std::string& error, const std::string& defines = "");

}  // namespace engine

#pragma once
// The OpenGL 3.3 core backend (through libepoxy). Needs a current context (the window or the
// offscreen display makes one). Meshes and textures are uploaded on first use and again when
// their version moves; their GPU copies live in the assets and are freed with them (or dropped
// quietly once this device is gone).
#include <memory>
#include <string>

#include "engine/render/RenderFrame.h"

namespace engine {

class GLDevice final : public GraphicsDevice {
public:
    // False (and the reason) when the context is unusable (shaders fail to build).
    static std::unique_ptr<GLDevice> Create(std::string& error);
    ~GLDevice() override;

    void DrawFrame(const FrameData& frame, RenderStats& stats) override;
    void DrawCanvas(const Canvas2D& canvas, int width, int height, RenderStats& stats) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void Finish() override;

    std::string rendererName() const;

    struct Impl;

private:
    GLDevice();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

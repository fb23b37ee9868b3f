#pragma once
// ScreenCapture: writes the finished frame (3D and canvas) as a PNG at the end of the current
// frame. Needs a display (window or offscreen); headless it logs a warning and writes nothing.
#include <string>

#include "engine/render/RenderSystem.h"

namespace engine {

class ScreenCapture {
public:
    static void CaptureScreenshot(const std::string& filename) { RenderSystem::Get().RequestScreenshot(filename); }
};

}  // namespace engine

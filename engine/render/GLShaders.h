#pragma once
// GLSL sources of the GL backend, written for GLSL 3.30 core and GLSL ES 3.00 alike: the
// version line is put in front at compile time.
namespace engine::gl_shaders {

// Lit and unlit surfaces, particles, trails and world text (uniform switches pick the path).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The procedural sky on a full-screen triangle at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Canvas2D: images, alpha masks (text) and signed-distance rounded rectangles.
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;

}  // namespace engine::gl_shaders

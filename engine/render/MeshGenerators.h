#pragma once
// Procedural meshes. Every generator is deterministic (same parameters, same mesh), so scene
// data names a mesh by its recipe: {"generator": "box", "size": [1, 1, 2]}. Units are metres;
// the local origin is the shape's centre unless a generator says otherwise. Vertex colours carry
// the look of multi-coloured pieces (kerbs, tyres); materials tint them.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

enum class MeshAxis { X = 0, Y = 1, Z = 2 };

// One cross-section of a lofted body: position along z, size and height of the centre.
struct LoftSection {
    float z = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    float y = 0.0f;
};

class MeshGenerators {
public:
    static std::shared_ptr<Mesh> Box(const Vector3& size, const Color& color = Color::white);
    // Along the axis, centred; radiusTop < 0 means the same as radius (a cone with 0).
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, bool smooth,
                                          MeshAxis axis = MeshAxis::Y, float radiusTop = -1.0f,
                                          const Color& color = Color::white);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings, bool smooth,
                                        const Color& color = Color::white);
    // Total height includes the two half-spheres, as a capsule collider's.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, MeshAxis axis = MeshAxis::Y,
                                         const Color& color = Color::white);
    // A flat square in x-z, facing up.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions, const Color& color = Color::white);
    // A wedge rising along +z from height 0 to `height`, bottom at y = 0, centred in x.
    static std::shared_ptr<Mesh> Ramp(float width, float length, float height, const Color& color = Color::white);
    // A body through the sections (rounded rectangles; roundness 2 is an ellipse, larger is
    // boxier), with capped ends. Fairings, tanks, seats, exhausts.
    static std::shared_ptr<Mesh> Loft(const std::vector<LoftSection>& sections, int sides, float roundness,
                                      bool smooth, const Color& color = Color::white);
    // A wheel rolling about x: sub-mesh 0 the tyre (with `lugs` tread blocks), sub-mesh 1 the
    // rim, hub, brake disc and `spokes` spokes (0 gives a solid disc wheel).
    static std::shared_ptr<Mesh> Wheel(float radius, float width, int lugs, int spokes, float rimRatio = 0.68f);
    // A straight deck along +z from 0 to length, top at y = 0: asphalt with red and white kerbs
    // along both edges and a dashed centre line.
    static std::shared_ptr<Mesh> TrackDeck(float length, float width, float thickness, float kerbWidth,
                                           float kerbLength);
    // A curved deck turning right (positive angle, degrees) around a centre `radius` to the
    // right of the start; starts at the origin heading +z.
    static std::shared_ptr<Mesh> TrackCurve(float radius, float angle, float width, float thickness,
                                            float kerbWidth, int segments);
    // A tapered pillar from y = -height up to y = 0 with a cross beam under the deck.
    static std::shared_ptr<Mesh> TrackSupport(float height, float width, float beamWidth);
};

}  // namespace engine

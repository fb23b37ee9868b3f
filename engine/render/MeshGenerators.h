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

// One piece of a deck's centre line (TrackPath): `length` metres measured on the ground plan,
// turning by `turn` degrees at a constant rate (positive to the right), while the bank (degrees,
// positive lowers the right edge), the pitch (degrees, positive climbs) and the width (metres)
// move linearly from the previous piece's end values to these.
struct TrackPiece {
    float length = 10.0f;
    float turn = 0.0f;
    float bank = 0.0f;
    float pitch = 0.0f;
    float width = 10.0f;
};

// Where a TrackPath's centre line is, at the deck's top surface, and how it is turned there.
struct TrackFrame {
    Vector3 position;
    float heading = 0.0f;  // degrees from +z towards +x
    float bank = 0.0f;     // degrees
    float pitch = 0.0f;    // degrees
    float width = 0.0f;    // metres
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
    // A deck swept along pieces of straight and arc, banked, climbing and narrowing as they say:
    // starts at the origin heading +z with the given bank, pitch and width; top surface on the
    // centre line; red and white kerbs alternate every segment (about `segment` metres), a dashed
    // centre line when asked. The top is coloured `surface`, the sides and bottom darker. Ends
    // are closed where asked (a deck that continues in another mesh leaves its end open).
    static std::shared_ptr<Mesh> TrackPath(const std::vector<TrackPiece>& pieces, const TrackFrame& start,
                                           float thickness, float kerbWidth, float segment, const Color& surface,
                                           bool centreLine, bool capStart = true, bool capEnd = true);
    // The centre-line frame `distance` metres (on the plan) along the pieces; clamped to the ends.
    static TrackFrame TrackPathFrame(const std::vector<TrackPiece>& pieces, const TrackFrame& start, float distance);
    // An arch over a deck, centred on the origin: two square posts `thickness` thick whose outer
    // faces are `width` apart, rising from y = 0 under a banner `beam` metres tall whose top is
    // at `height`; the banner is as deep (along z) as the posts.
    static std::shared_ptr<Mesh> TrackArch(float width, float height, float thickness, float beam);
};

}  // namespace engine

// The wheel and track-piece generators: the multi-coloured pieces, coloured through vertex
// colours so one material draws them.
#include <cmath>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/MeshSurface.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;
const Color kTyre{0.075f, 0.075f, 0.085f, 1.0f};
const Color kAsphalt{0.36f, 0.37f, 0.40f, 1.0f};
// The side, kerb and line colours have the same values as in TrackPathMesh.cpp; change both places
// together to keep the pieces matching.
const Color kDeckSide{0.22f, 0.23f, 0.26f, 1.0f};
const Color kKerbRed{0.85f, 0.12f, 0.14f, 1.0f};
const Color kKerbWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kLine{0.93f, 0.93f, 0.90f, 1.0f};
const Color kSupport{0.30f, 0.31f, 0.35f, 1.0f};

// A point on the wheel: x across, r out from the axle at angle a.
Vector3 OnWheel(float x, float r, float a) { return {x, r * std::cos(a), r * std::sin(a)}; }

// Collects the tread radius at each angle round the wheel, then lays a six-point profile across
// the tyre at each of them, from one rim edge over the tread to the other. The lug depth is 3.5%
// of the radius but at most a quarter of the sidewall, so a thin tyre keeps some sidewall under
// its grooves.
void Tyre(MeshBuilder& b, float radius, float width, int lugs, float rimR) {
    // Tread blocks: the outer radius steps up and down; a repeated angle gives a square wall.
    const float lugDepth = Mathf::Min(0.035f * radius, (radius - rimR) * 0.25f);
    // Fewer than 4 lugs gives a smooth tyre of 40 even steps.
    const int blocks = lugs < 4 ? 0 : lugs;
    std::vector<std::pair<float, float>> ring;  // angle, tread radius
    if (blocks == 0) {
        for (int k = 0; k < 40; ++k) ring.push_back({kTau * static_cast<float>(k) / 40.0f, radius});
    } else {
        // Each block rises over the first 8% of its step, stays at full radius to 56%, falls by
        // 64% and leaves a groove for the rest. With 20 lugs a step is 18 degrees: up by 1.44,
        // down from 10.08 to 11.52.
        const float step = kTau / static_cast<float>(blocks);
        for (int k = 0; k < blocks; ++k) {
            const float a = step * static_cast<float>(k);
            ring.push_back({a, radius - lugDepth});
            ring.push_back({a + step * 0.08f, radius});
            ring.push_back({a + step * 0.56f, radius});
            ring.push_back({a + step * 0.64f, radius - lugDepth});
        }
    }
    const float hw = width * 0.5f;
    Grid rows;
    for (const auto& [a, tread] : ring) {
        // Measured from the tread radius, not the tyre radius, so the lug pattern carries on down
        // into the shoulder.
        const float shoulder = tread - (radius - rimR) * 0.22f;
        rows.push_back({OnWheel(-hw * 0.82f, rimR, a), OnWheel(-hw, shoulder * 0.96f, a), OnWheel(-hw * 0.7f, tread, a),
                        OnWheel(hw * 0.7f, tread, a), OnWheel(hw, shoulder * 0.96f, a), OnWheel(hw * 0.82f, rimR, a)});
    }
    // The ring stops one step short of a full turn; repeating the first row closes it on exactly
    // the same points.
    rows.push_back(rows.front());
    AddSurface(b, rows, false, false, kTyre, [](const Vector3& p) { return p; });
}

// A flat ring in the plane x = const, between two radii, facing `side`.
void Annulus(MeshBuilder& b, float x, float r0, float r1, int segments, const Vector3& side, const Color& c) {
    // With r0 = 0 two corners of each quad meet on the axle and the ring becomes a full disc,
    // which is how the hub ends are made.
    for (int k = 0; k < segments; ++k) {
        const float a0 = kTau * static_cast<float>(k) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(k + 1) / static_cast<float>(segments);
        OrientedQuad(b, OnWheel(x, r0, a0), OnWheel(x, r1, a0), OnWheel(x, r1, a1), OnWheel(x, r0, a1), side, c);
    }
}

// A band around the axle from x0 to x1 at radius r, facing in (towards the axle) or out.
void Band(MeshBuilder& b, float x0, float x1, float r, int segments, bool facingOut, const Color& c) {
    for (int k = 0; k < segments; ++k) {
        const float a0 = kTau * static_cast<float>(k) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(k + 1) / static_cast<float>(segments);
        // The radial direction halfway through the segment; its negative points at the axle.
        const Vector3 mid = OnWheel(0, 1, (a0 + a1) * 0.5f);
        OrientedQuad(b, OnWheel(x0, r, a0), OnWheel(x1, r, a0), OnWheel(x1, r, a1), OnWheel(x0, r, a1), facingOut ? mid : -mid, c);
    }
}

// Cross-section of a deck at one frame: the top points from left to right.
struct DeckFrame {
    // The origin is the middle of the deck at surface height. There is no up axis: DeckSegment and
    // DeckEnd use world up, so these decks cannot bank.
    Vector3 origin, right, forward;
};

// Builds the top, kerbs, sides and underside between two frames, with x measured across from the
// centre and y up from the surface. Neighbouring segments share a frame and so share their edge
// points, which leaves no gap on curves. The open ends are left to DeckEnd.
void DeckSegment(MeshBuilder& b, const DeckFrame& f0, const DeckFrame& f1, float width, float thickness, float kerb,
                 const Color& kerbColor) {
    // DeckEnd repeats this kerb height, and the two must stay equal for the end face to meet the
    // kerb tops.
    const float hw = width * 0.5f, kh = 0.05f;
    auto at = [&](const DeckFrame& f, float x, float y) { return f.origin + f.right * x + Vector3::up * y; };
    const Vector3 up = Vector3::up;
    // Asphalt between the kerbs.
    OrientedQuad(b, at(f0, -hw + kerb, 0), at(f1, -hw + kerb, 0), at(f1, hw - kerb, 0), at(f0, hw - kerb, 0), up, kAsphalt);
    // Kerbs: raised strips with an inner step.
    for (float s : {-1.0f, 1.0f}) {
        const float outer = s * hw, inner = s * (hw - kerb);
        OrientedQuad(b, at(f0, inner, kh), at(f1, inner, kh), at(f1, outer, kh), at(f0, outer, kh), up, kerbColor);
        // Points from this kerb towards the centre line. Adding both right axes gives the middle
        // direction where the segment bends, and the outer side uses the opposite.
        const Vector3 inward = (f0.right + f1.right) * -s;
        OrientedQuad(b, at(f0, inner, 0), at(f1, inner, 0), at(f1, inner, kh), at(f0, inner, kh), inward, kerbColor);
        OrientedQuad(b, at(f0, outer, kh), at(f1, outer, kh), at(f1, outer, -thickness), at(f0, outer, -thickness),
                     -inward, kDeckSide);
    }
    OrientedQuad(b, at(f0, -hw, -thickness), at(f1, -hw, -thickness), at(f1, hw, -thickness), at(f0, hw, -thickness),
                 Vector3::down, kDeckSide);
}

void DeckEnd(MeshBuilder& b, const DeckFrame& f, float width, float thickness, float kerb, const Vector3& facing) {
    const float hw = width * 0.5f, kh = 0.05f;
    auto at = [&](float x, float y) { return f.origin + f.right * x + Vector3::up * y; };
    // One face covers the full width from the underside to the kerb tops, so the kerb width plays
    // no part.
    OrientedQuad(b, at(-hw, -thickness), at(-hw, kh), at(hw, kh), at(hw, -thickness), facing, kDeckSide);
    (void)kerb;
}

// Needs at least one frame, because front() and back() are undefined on an empty list; TrackDeck
// passes at least two and TrackCurve at least three. Kerb colours alternate by segment, starting
// with red.
void DeckSweep(MeshBuilder& b, const std::vector<DeckFrame>& frames, float width, float thickness, float kerb) {
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        DeckSegment(b, frames[i], frames[i + 1], width, thickness, kerb, i % 2 == 0 ? kKerbRed : kKerbWhite);
    }
    DeckEnd(b, frames.front(), width, thickness, kerb, -frames.front().forward);
    DeckEnd(b, frames.back(), width, thickness, kerb, frames.back().forward);
}

}  // namespace

std::shared_ptr<Mesh> MeshGenerators::Wheel(float radius, float width, int lugs, int spokes, float rimRatio) {
    // The lower limit keeps the rim outside the hub, whose radius is 0.15 of the wheel's, and the
    // upper one leaves room for rubber.
    const float rimR = radius * Mathf::Clamp(rimRatio, 0.3f, 0.95f);
    const float hw = width * 0.5f;
    MeshBuilder b;
    // The tyre goes into submesh 0 and all the metal parts into submesh 1, so the two can have
    // separate materials. Swapping the order would swap them for users of the mesh.
    b.BeginSubMesh(0);
    Tyre(b, radius, width, lugs, rimR);
    b.BeginSubMesh(1);
    const int seg = 20;  // rim and disc segments: enough for a round look, few vertices
    const Color rim = Color::white, dark{0.45f, 0.46f, 0.48f, 1.0f};
    Band(b, -hw * 0.8f, hw * 0.8f, rimR * 0.97f, seg, false, rim);                        // rim well, seen between spokes
    Annulus(b, -hw * 0.8f, rimR * 0.86f, rimR * 0.99f, seg, Vector3::left, rim);          // rim lips
    Annulus(b, hw * 0.8f, rimR * 0.86f, rimR * 0.99f, seg, Vector3::right, rim);
    Band(b, -hw * 0.8f, hw * 0.8f, rimR * 0.86f, seg, false, rim);
    const float hubR = radius * 0.15f;
    Band(b, -hw * 0.75f, hw * 0.75f, hubR, 10, true, rim);                                // hub
    Annulus(b, -hw * 0.75f, 0.0f, hubR, 10, Vector3::left, rim);
    Annulus(b, hw * 0.75f, 0.0f, hubR, 10, Vector3::right, rim);
    const float discX = -hw * 0.55f;                                                      // brake disc
    // Two faces 0.012 apart stand in for the disc's thickness; it has no outer edge surface.
    Annulus(b, discX - 0.006f, hubR, radius * 0.52f, seg, Vector3::left, dark);
    Annulus(b, discX + 0.006f, hubR, radius * 0.52f, seg, Vector3::right, dark);
    // Without spokes, two plain rings close the wheel from the hub to the rim.
    if (spokes <= 0) {
        Annulus(b, -hw * 0.35f, hubR, rimR * 0.88f, seg, Vector3::left, rim);
        Annulus(b, hw * 0.35f, hubR, rimR * 0.88f, seg, Vector3::right, rim);
    } else {
        // Half the spoke's length, with 0.01 extra so both ends sink into their neighbours. For
        // rimR 0.21 and hubR 0.0525 it is 0.07615 and the centre lies at 0.11865, so the spoke
        // runs from 0.0425, inside the hub, to 0.1948, past the inner rim band at 0.1806.
        const float len = (rimR * 0.88f - hubR) * 0.5f + 0.01f;
        for (int s = 0; s < spokes; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(spokes);
            // A quarter turn further on, so it is square to the spoke and gives its thickness
            // within the wheel's plane.
            const Vector3 dir = OnWheel(0, 1, a), side = OnWheel(0, 1, a + Mathf::PI * 0.5f);
            const Vector3 centre = dir * (hubR + len - 0.01f);
            b.Box(centre, {hw * 0.28f, 0, 0}, dir * len, side * (radius * 0.045f), rim);
        }
    }
    return b.Build("Wheel");
}

std::shared_ptr<Mesh> MeshGenerators::TrackDeck(float length, float width, float thickness, float kerbWidth,
                                                float kerbLength) {
    // Rounding up and then dividing evenly means kerb stripes are never longer than asked, unless
    // kerbLength is below 0.1: a length of 10 with kerbLength 3 gives 4 stripes of 2.5.
    const int segments = Mathf::Max(1, static_cast<int>(std::ceil(length / Mathf::Max(kerbLength, 0.1f))));
    std::vector<DeckFrame> frames;
    for (int i = 0; i <= segments; ++i) {
        frames.push_back({{0, 0, length * static_cast<float>(i) / static_cast<float>(segments)}, Vector3::right, Vector3::forward});
    }
    MeshBuilder b;
    DeckSweep(b, frames, width, thickness, kerbWidth);
    // Dashed centre line: 2 m dashes every 6 m.
    for (float z = 2.0f; z + 2.0f <= length; z += 6.0f) {
        // Raised by 0.01 because paint in the same plane as the asphalt would flicker. Only whole
        // dashes are laid: a length of 10 gets two, at 2 and 8, while 9 gets one.
        OrientedQuad(b, {-0.08f, 0.01f, z}, {-0.08f, 0.01f, z + 2.0f}, {0.08f, 0.01f, z + 2.0f}, {0.08f, 0.01f, z},
                     Vector3::up, kLine);
    }
    return b.Build("TrackDeck");
}

std::shared_ptr<Mesh> MeshGenerators::TrackCurve(float radius, float angle, float width, float thickness,
                                                 float kerbWidth, int segments) {
    segments = Mathf::Max(2, segments);
    const float total = angle * Mathf::Deg2Rad;
    // A positive angle puts the centre on the right and a negative one on the left, so both curves
    // start at the origin heading along +z.
    const Vector3 centre{radius * Mathf::Sign(total), 0, 0};
    std::vector<DeckFrame> frames;
    for (int i = 0; i <= segments; ++i) {
        const float a = total * static_cast<float>(i) / static_cast<float>(segments);
        // Turning right about the centre at +x: heading rotates from +z towards +x.
        const Vector3 forward{std::sin(a), 0, std::cos(a)};
        const Vector3 right{std::cos(a), 0, -std::sin(a)};
        // The sign cancels the centre's side. With radius 20, an angle of 90 ends at (20, 0, 20)
        // and -90 ends at (-20, 0, 20).
        const Vector3 origin = centre - right * (radius * Mathf::Sign(total));
        frames.push_back({origin, right, forward});
    }
    MeshBuilder b;
    DeckSweep(b, frames, width, thickness, kerbWidth);
    return b.Build("TrackCurve");
}

std::shared_ptr<Mesh> MeshGenerators::TrackSupport(float height, float width, float beamWidth) {
    MeshBuilder b;
    // The origin is at deck level and the support hangs below it. A height of 5 gives a column
    // from -5 to -0.7, narrowing to 0.7 of its width, with the crossbeam filling -0.7 to -0.1. The
    // height must exceed 0.7, or the column's base would not be below its top.
    const float bottom = -height, top = -0.1f, hw = width * 0.5f, tw = width * 0.35f;
    Grid rows = {{{-hw, bottom, -hw}, {hw, bottom, -hw}, {hw, bottom, hw}, {-hw, bottom, hw}},
                 {{-tw, top - 0.6f, -tw}, {tw, top - 0.6f, -tw}, {tw, top - 0.6f, tw}, {-tw, top - 0.6f, tw}}};
    AddSurface(b, rows, true, false, kSupport, [](const Vector3& p) { return Vector3(p.x, 0, p.z); });
    // The beam reaches 1.2 times the column top's half width along z, so it overhangs the column
    // on both sides.
    b.Box({0, top - 0.3f, 0}, {beamWidth * 0.5f, 0, 0}, {0, 0.3f, 0}, {0, 0, tw * 1.2f}, kSupport);
    return b.Build("TrackSupport");
}

}  // namespace engine

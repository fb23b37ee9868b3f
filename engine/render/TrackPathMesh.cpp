// The swept deck (TrackPath) and the arch over it. A piece's centre line is an arc (or a straight)
// on the plan with the height integrated from a linearly changing pitch, so a frame anywhere along
// it has a closed form: the content generator computes the same numbers when it places gates,
// supports and waypoints on the deck.
#include <algorithm>
#include <cmath>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/MeshSurface.h"

namespace engine {

namespace {

const Color kDeckSide{0.22f, 0.23f, 0.26f, 1.0f};
const Color kKerbRed{0.85f, 0.12f, 0.14f, 1.0f};
const Color kKerbWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kLine{0.93f, 0.93f, 0.90f, 1.0f};
constexpr float kKerbHeight = 0.05f;  // m the kerbs stand above the surface

// The frame `s` metres into a piece that starts at `from`. Angles in degrees at the interface.
TrackFrame AlongPiece(const TrackFrame& from, const TrackPiece& piece, float s) {
    const double len = std::max(piece.length, 1e-4f);
    const double t = std::clamp(static_cast<double>(s) / len, 0.0, 1.0);
    const double d = len * t;
    const double deg = 3.14159265358979323846 / 180.0;
    const double h0 = from.heading * deg, turn = piece.turn * deg;
    const double h = h0 + turn * t;
    double x = from.position.x, z = from.position.z;
    if (std::fabs(turn) < 1e-7) {
        x += d * std::sin(h0);
        z += d * std::cos(h0);
    } else {
        const double k = turn / len;  // curvature, rad per metre
        x += (std::cos(h0) - std::cos(h)) / k;
        z += (std::sin(h) - std::sin(h0)) / k;
    }
    // Height: the integral of tan(pitch) with the pitch moving linearly along the piece.
    const double p0 = from.pitch * deg, p1 = piece.pitch * deg;
    double y = from.position.y;
    if (std::fabs(p1 - p0) < 1e-7) {
        y += d * std::tan(p0);
    } else {
        const double c = (p1 - p0) / len;
        y += (std::log(std::cos(p0)) - std::log(std::cos(p0 + c * d))) / c;
    }
    TrackFrame out;
    out.position = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    out.heading = static_cast<float>(h / deg);
    out.pitch = static_cast<float>((p0 + (p1 - p0) * t) / deg);
    out.bank = static_cast<float>(from.bank + (piece.bank - from.bank) * t);
    out.width = static_cast<float>(from.width + (piece.width - from.width) * t);
    return out;
}

// A cross-section: the banked right and up axes at a frame.
struct Section {
    Vector3 origin, right, up, forward;
    float halfWidth;
};

Section SectionAt(const TrackFrame& f) {
    const float h = f.heading * Mathf::Deg2Rad, b = f.bank * Mathf::Deg2Rad;
    const Vector3 forward(std::sin(h), 0, std::cos(h));
    const Vector3 flatRight(std::cos(h), 0, -std::sin(h));
    // A positive bank lowers the right edge: the surface's up leans to the right.
    const Vector3 right = flatRight * std::cos(b) - Vector3::up * std::sin(b);
    const Vector3 up = Vector3::up * std::cos(b) + flatRight * std::sin(b);
    return {f.position, right, up, forward, f.width * 0.5f};
}

void DeckSlice(MeshBuilder& b, const Section& s0, const Section& s1, float thickness, float kerb, const Color& surface,
               const Color& kerbColor, bool dash) {
    auto at = [](const Section& s, float x, float y) { return s.origin + s.right * x + s.up * y; };
    const Vector3 up = (s0.up + s1.up) * 0.5f;
    const float i0 = s0.halfWidth - kerb, i1 = s1.halfWidth - kerb;
    // Where the bank or pitch changes the slice is twisted: split in two triangles across its
    // whole width its middle would sit up to a quarter of the twist off the true surface (a
    // 10 cm ridge every slice on a bank transition), so it is cut into strips across, each
    // twisted little enough to stay within 5 mm.
    const Vector3 a = at(s0, -i0, 0), bb = at(s1, -i1, 0), c = at(s0, i0, 0);
    const Vector3 n = Vector3::Cross(bb - a, c - a);
    const float twist = n.sqrMagnitude() > 0 ? std::fabs(Vector3::Dot(at(s1, i1, 0) - a, n.normalized())) : 0.0f;
    const int strips = std::clamp(static_cast<int>(std::ceil(twist / 0.02f)), 1, 64);
    // The surface between x = l0..r0 on the first section and l1..r1 on the second, in strips.
    auto surfaceStrips = [&](float l0, float r0, float l1, float r1, const Color& color) {
        const float share = std::max(r0 - l0, r1 - l1) / std::max(2.0f * std::max(i0, i1), 1e-3f);
        const int count = std::max(1, static_cast<int>(std::ceil(static_cast<float>(strips) * share)));
        for (int k = 0; k < count; ++k) {
            const float f0 = static_cast<float>(k) / static_cast<float>(count);
            const float f1 = static_cast<float>(k + 1) / static_cast<float>(count);
            OrientedQuad(b, at(s0, l0 + (r0 - l0) * f0, 0), at(s1, l1 + (r1 - l1) * f0, 0), at(s1, l1 + (r1 - l1) * f1, 0),
                         at(s0, l0 + (r0 - l0) * f1, 0), up, color);
        }
    };
    if (dash) {
        // The centre line's paint is part of the surface, flush with it: a raised strip would
        // kick every wheel that rolls along it.
        const float w = 0.1f;
        surfaceStrips(-i0, -w, -i1, -w, surface);
        surfaceStrips(-w, w, -w, w, kLine);
        surfaceStrips(w, i0, w, i1, surface);
    } else {
        surfaceStrips(-i0, i0, -i1, i1, surface);
    }
    for (float side : {-1.0f, 1.0f}) {
        const float o0 = s0.halfWidth * side, o1 = s1.halfWidth * side;
        const float n0 = i0 * side, n1 = i1 * side;
        const Vector3 outward = (s0.right + s1.right) * (0.5f * side);
        OrientedQuad(b, at(s0, n0, kKerbHeight), at(s1, n1, kKerbHeight), at(s1, o1, kKerbHeight), at(s0, o0, kKerbHeight),
                     up, kerbColor);
        OrientedQuad(b, at(s0, n0, 0), at(s1, n1, 0), at(s1, n1, kKerbHeight), at(s0, n0, kKerbHeight), -outward, kerbColor);
        OrientedQuad(b, at(s0, o0, kKerbHeight), at(s1, o1, kKerbHeight), at(s1, o1, -thickness), at(s0, o0, -thickness),
                     outward, kDeckSide);
    }
    OrientedQuad(b, at(s0, -s0.halfWidth, -thickness), at(s1, -s1.halfWidth, -thickness), at(s1, s1.halfWidth, -thickness),
                 at(s0, s0.halfWidth, -thickness), -up, kDeckSide);
}

// The end face of a deck: up to the surface, and up to the kerbs' top only under the kerbs, so a
// take-off lip has no edge standing above the surface for a wheel to catch.
void DeckCap(MeshBuilder& b, const Section& s, float thickness, float kerb, const Vector3& facing) {
    auto at = [&](float x, float y) { return s.origin + s.right * x + s.up * y; };
    const float w = s.halfWidth, inner = s.halfWidth - kerb;
    OrientedQuad(b, at(-w, -thickness), at(-w, 0), at(w, 0), at(w, -thickness), facing, kDeckSide);
    OrientedQuad(b, at(-w, 0), at(-w, kKerbHeight), at(-inner, kKerbHeight), at(-inner, 0), facing, kDeckSide);
    OrientedQuad(b, at(inner, 0), at(inner, kKerbHeight), at(w, kKerbHeight), at(w, 0), facing, kDeckSide);
}

}  // namespace

TrackFrame MeshGenerators::TrackPathFrame(const std::vector<TrackPiece>& pieces, const TrackFrame& start, float distance) {
    TrackFrame f = start;
    float left = std::max(distance, 0.0f);
    for (const TrackPiece& p : pieces) {
        if (left <= p.length) return AlongPiece(f, p, left);
        f = AlongPiece(f, p, p.length);
        left -= p.length;
    }
    return f;
}

std::shared_ptr<Mesh> MeshGenerators::TrackPath(const std::vector<TrackPiece>& pieces, const TrackFrame& start,
                                                float thickness, float kerbWidth, float segment, const Color& surface,
                                                bool centreLine, bool capStart, bool capEnd) {
    MeshBuilder b;
    segment = std::max(segment, 0.25f);
    TrackFrame from = start;
    Section prev = SectionAt(from);
    const Section first = prev;
    int index = 0;
    for (const TrackPiece& p : pieces) {
        if (p.length <= 0.0f) continue;
        const int n = std::max(1, static_cast<int>(std::ceil(p.length / segment)));
        for (int k = 1; k <= n; ++k) {
            const Section next = SectionAt(AlongPiece(from, p, p.length * static_cast<float>(k) / static_cast<float>(n)));
            DeckSlice(b, prev, next, thickness, kerbWidth, surface, index % 2 == 0 ? kKerbRed : kKerbWhite,
                      centreLine && index % 3 == 1);
            prev = next;
            ++index;
        }
        from = AlongPiece(from, p, p.length);
    }
    if (capStart) DeckCap(b, first, thickness, kerbWidth, -first.forward);
    if (capEnd) DeckCap(b, prev, thickness, kerbWidth, prev.forward);
    return b.Build("TrackPath");
}

std::shared_ptr<Mesh> MeshGenerators::TrackArch(float width, float height, float thickness, float beam) {
    MeshBuilder b;
    const float hw = width * 0.5f, ht = thickness * 0.5f;
    beam = std::clamp(beam, thickness, height);
    const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const float postTop = height - beam;
    for (float side : {-1.0f, 1.0f}) {
        b.Box({side * (hw - ht), postTop * 0.5f, 0}, x * ht, y * (postTop * 0.5f), z * ht, Color::white);
    }
    b.Box({0, height - beam * 0.5f, 0}, x * hw, y * (beam * 0.5f), z * ht, Color::white);
    return b.Build("TrackArch");
}

}  // namespace engine

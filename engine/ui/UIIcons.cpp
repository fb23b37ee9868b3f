/*
 * Describes icons as formulas that give, for a point, the distance to the shape's edge and a grey
 * level. Small primitives (circle, rounded box, thick segment, polygon) are combined: fmin joins
 * two shapes, fmax with a negated distance cuts one out of the other, and subtracting a constant
 * grows a shape and rounds its outer corners. All() pairs the resulting functions with their
 * names. They keep no state between calls, so points can be sampled in any order.
 */
#include "engine/ui/UIIcons.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::icons {

namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Circle(Vector2 p, Vector2 c, float r) { return Length(p - c) - r; }

// half is the full half size, rounding included. For half 0.5, radius 0.1 and a point 0.7 right of
// the centre, q is (0.3, -0.4), the outside part has length 0.3 and the result is 0.2. The fmin
// term supplies the negative depth when both parts of q are negative.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius) {
    const Vector2 q(std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius);
    const Vector2 outside(std::fmax(q.x, 0.0f), std::fmax(q.y, 0.0f));
    return Length(outside) + std::fmin(std::fmax(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    // Clamping keeps the nearest point between the ends, which makes the caps round. a and b must
    // differ, since their squared distance is the divisor.
    const float h = std::clamp(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

float Polyline(Vector2 p, const std::vector<Vector2>& pts, float r) {
    // With fewer than two points this stays huge, meaning far outside.
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::fmin(d, Segment(p, pts[i], pts[i + 1], r));
    return d;
}

// Signed distance to a closed polygon (any simple polygon).
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    // Kept squared until the end, so one square root is enough. The list must not be empty.
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j starts at the last vertex, so the closing edge is covered too.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const Vector2 b = w - e * std::clamp(Vector2::Dot(w, e) / Vector2::Dot(e, e), 0.0f, 1.0f);
        d = std::fmin(d, Vector2::Dot(b, b));
        // Tests whether this edge crosses a horizontal ray from p; each crossing flips the sign,
        // so an odd number means inside. Pairing >= with < counts a vertex shared by two edges
        // once.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Vector2 Rotate(Vector2 p, float degrees) {
    const float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Turns a distance into coverage over one texel: 0.5 on the edge, 1 from half a texel inside, 0
// from half a texel outside.
float Cover(float d, float texel) { return std::clamp(0.5f - d / texel, 0.0f, 1.0f); }

std::vector<Vector2> StarPoints(float outer, float inner, Vector2 c) {
    std::vector<Vector2> pts;
    // Ten points 36 degrees apart, starting at the top; even ones are tips, odd ones notches.
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * static_cast<float>(i)) * Mathf::Deg2Rad;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

Sample Lock(Vector2 p, float) {
    const float body = Box(p, {0.0f, -0.32f}, {0.64f, 0.5f}, 0.16f);
    std::vector<Vector2> arc;
    for (int i = 0; i <= 24; ++i) {
        const float a = Mathf::PI * static_cast<float>(i) / 24.0f;
        arc.push_back(Vector2(0.0f, 0.28f) + Vector2(std::cos(a), std::sin(a)) * 0.4f);
    }
    // Extends both ends of the half circle straight down to y -0.05, below the body's top at 0.18,
    // so the shackle joins the body without a gap.
    arc.insert(arc.begin(), Vector2(0.4f, -0.05f));
    arc.push_back(Vector2(-0.4f, -0.05f));
    const float shackle = Polyline(p, arc, 0.11f);
    const float hole = std::fmin(Circle(p, {0.0f, -0.24f}, 0.13f), Box(p, {0.0f, -0.46f}, {0.055f, 0.16f}, 0.04f));
    // The keyhole is cut from the body before the shackle is joined, so it cannot bite into the
    // shackle.
    return {std::fmin(std::fmax(body, -hole), shackle)};
}

Sample Hand(Vector2 p, float texel) {
    const float finger = Segment(p, {-0.16f, -0.1f}, {-0.16f, 0.72f}, 0.2f);
    const float fist = Box(p, {0.14f, -0.44f}, {0.5f, 0.38f}, 0.3f);
    float folded = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const float x = 0.15f + 0.2f * static_cast<float>(i);
        folded = std::fmin(folded, Segment(p, {x, -0.3f}, {x, -0.02f - 0.05f * static_cast<float>(i)}, 0.12f));
    }
    const float thumb = Segment(p, {-0.26f, -0.52f}, {-0.6f, -0.2f}, 0.16f);
    const float d = std::fmin(std::fmin(finger, fist), std::fmin(folded, thumb));
    // A dark outline keeps the hand readable over light and dark buttons alike, with short
    // creases between the folded fingers.
    float crease = 1e9f;
    for (int i = 0; i < 2; ++i) {
        const float x = 0.25f + 0.2f * static_cast<float>(i);
        crease = std::fmin(crease, Segment(p, {x, -0.06f - 0.05f * static_cast<float>(i)}, {x, -0.2f}, 0.015f));
    }
    // Adding 0.06 pulls the bright area in from the silhouette, leaving a rim of that width at
    // shade 0.16; creases drop to the same grey.
    const float inside = Cover(d + 0.06f, texel) * (1.0f - Cover(crease, texel));
    return {d, 0.16f + 0.84f * inside};
}

Sample Coin(Vector2 p, float texel) {
    const float disc = Circle(p, {0, 0}, 0.96f);
    const float face = Circle(p, {0, 0}, 0.74f);
    const float star = Polygon(p, StarPoints(0.5f, 0.22f, {0.0f, -0.02f}));
    float shade = 0.72f + 0.28f * Cover(face, texel);
    // Blends towards 0.8 by coverage, so the star's edge is smooth; the plain face stays at 1 and
    // the rim at 0.72.
    shade += (0.8f - shade) * Cover(star, texel);
    return {disc, shade};
}

// The second argument is a direction, not a texel size, hence the lambdas in All(). With 1 the tip
// lies at x -0.34 and points left; -1 mirrors it.
Sample Chevron(Vector2 p, float dir) {
    const std::vector<Vector2> pts = {{0.28f * dir, 0.66f}, {-0.34f * dir, 0.0f}, {0.28f * dir, -0.66f}};
    return {Polyline(p, pts, 0.17f)};
}

Sample Pause(Vector2 p, float) {
    return {std::fmin(Box(p, {-0.32f, 0}, {0.16f, 0.66f}, 0.09f), Box(p, {0.32f, 0}, {0.16f, 0.66f}, 0.09f))};
}

Sample Gear(Vector2 p, float) {
    float d = Circle(p, {0, 0}, 0.66f);
    for (int k = 0; k < 8; ++k) {
        // Turning the point back by 45 degrees per step lets one upright box serve as all eight
        // teeth. It starts at y 0.56, inside the 0.66 disc, so the teeth are attached.
        const Vector2 q = Rotate(p, -45.0f * static_cast<float>(k));
        d = std::fmin(d, Box(q, {0.0f, 0.76f}, {0.16f, 0.2f}, 0.06f));
    }
    return {std::fmax(d, -Circle(p, {0, 0}, 0.28f))};
}

Sample Play(Vector2 p, float) {
    return {Polygon(p, {{-0.36f, 0.6f}, {-0.36f, -0.6f}, {0.62f, 0.0f}}) - 0.1f};
}

Sample Close(Vector2 p, float) {
    return {std::fmin(Segment(p, {-0.56f, -0.56f}, {0.56f, 0.56f}, 0.16f),
                      Segment(p, {-0.56f, 0.56f}, {0.56f, -0.56f}, 0.16f))};
}

Sample Check(Vector2 p, float) { return {Polyline(p, {{-0.62f, 0.02f}, {-0.18f, -0.44f}, {0.64f, 0.52f}}, 0.16f)}; }

Sample Star(Vector2 p, float) { return {Polygon(p, StarPoints(0.98f, 0.42f, {0.0f, -0.06f})) - 0.02f}; }

}  // namespace

const std::vector<Icon>& All() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Icon> icons = {
        {"Lock", Lock},
        {"Hand", Hand},
        {"Coin", Coin},
        {"ArrowLeft", [](Vector2 p, float) { return Chevron(p, 1.0f); }},
        {"ArrowRight", [](Vector2 p, float) { return Chevron(p, -1.0f); }},
        {"Pause", Pause},
        {"Gear", Gear},
        {"Play", Play},
        {"Close", Close},
        {"Check", Check},
        {"Star", Star},
    };
    return icons;
}

}  // namespace engine::icons

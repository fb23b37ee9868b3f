/*
 * Pins down the box, ray, plane and rectangle types with small cases whose answers can be worked
 * out by hand. A box is built from its centre and full size, a plane from a normal and a point or
 * from three points, and a rectangle from a corner and its width and height. Several tests change
 * one object step by step, so a later expectation depends on the earlier calls. Edge rules differ
 * by type: box faces count as inside and touching boxes intersect, while a rectangle excludes its
 * max edges and touching rectangles do not overlap.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;

TEST(Bounds, SizeMinMaxAndSetMinMax) {
    // The second argument is the full size, so the extents are half of it, and centre minus
    // extents puts the min corner at the origin.
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_TRUE(Near(b.extents, Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(b.min(), Vector3(0, 0, 0)));
    EXPECT_TRUE(Near(b.max(), Vector3(2, 4, 6)));
    // The centre is the midpoint of the corners: x is (-1 + 3) / 2 = 1.
    b.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 1));
    EXPECT_TRUE(Near(b.center, Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(b.size(), Vector3(4, 2, 2)));
    // Moving the min corner keeps the max corner, so both centre and size change; the size is now
    // (6, 2, 2).
    b.setMin(Vector3(-3, -1, -1));
    EXPECT_TRUE(Near(b.max(), Vector3(3, 1, 1)));
    // Expand adds to the full size, one unit on each side here: (6, 2, 2) becomes (8, 4, 4).
    b.Expand(2);
    EXPECT_TRUE(Near(b.size(), Vector3(8, 4, 4)));
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
    Bounds b(Vector3::zero, Vector3::zero);
    b.Encapsulate(Vector3(2, -1, 0));
    b.Encapsulate(Vector3(-1, 3, 0.5f));
    b.Encapsulate(Vector3(0, 0, 0));  // already inside: no change
    EXPECT_TRUE(Near(b.min(), Vector3(-1, -1, 0)));
    EXPECT_TRUE(Near(b.max(), Vector3(2, 3, 0.5f)));
    // This box spans 9..11 in x and -1..1 in y and z, so it raises max x to 11 and widens z, while
    // y keeps its larger -1..3.
    b.Encapsulate(Bounds(Vector3(10, 0, 0), Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(b.min(), Vector3(-1, -1, -1)));
    EXPECT_TRUE(Near(b.max(), Vector3(11, 3, 1)));
}

TEST(Bounds, ContainsIntersectsAndDistance) {
    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // faces are inside
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching
    // The x spans are -1..1 and 1.1..3.1, leaving a gap of 0.1.
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    // Each axis is clamped on its own: 5 goes to 1, 0.5 stays, -3 goes to -1.
    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1)));
    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(0.2f, 0.3f, 0.4f)), Vector3(0.2f, 0.3f, 0.4f)));
    // The nearest point is (1, 1, 0), so the offsets are 3 and 4. A point inside the box has
    // distance 0.
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(4, 5, 0)), 9 + 16);
    EXPECT_EQ(b.SqrDistance(Vector3(0.5f, 0, 0)), 0.0f);
}

TEST(Bounds, IntersectRay) {
    Bounds b(Vector3(0, 0, 10), Vector3(2, 2, 2));
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // A hit needs the stretches spent inside the x, y and z slabs to overlap. With direction (1,
    // 0, 1) before normalising, the ray from (-5, 0, 5) enters both x and z after 4 steps of
    // length 1.414. From (-5, 0, 0) it is in x for steps 4..6 but in z for 9..11, so it misses.
    const Case cases[] = {
        {Ray(Vector3::zero, Vector3::forward), true, 9},
        {Ray(Vector3(0, 0.5f, 0), Vector3::forward), true, 9},  // parallel to the y and x slabs
        {Ray(Vector3(0, 5, 0), Vector3::forward), false, 0},
        {Ray(Vector3::zero, Vector3::back), false, 0},            // box behind
        {Ray(Vector3(0, 0, 10), Vector3::right), true, -1},       // inside: where it would have entered
        {Ray(Vector3(-5, 0, 5), Vector3(1, 0, 1)), true, 4 * 1.41421356f},
        {Ray(Vector3(-5, 0, 0), Vector3(1, 0, 1)), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ray.ToString());
        float d = 123;
        // ASSERT ends the test on a wrong verdict, so a distance is compared only after an agreed
        // hit; its value after a miss is not checked.
        ASSERT_EQ(b.IntersectRay(c.ray, d), c.hit);
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
    }
}

TEST(Bounds, TransformBoundsGivesTheWorldBoxAroundTheMovedCorners) {
    Bounds local(Vector3(1, 0, 0), Vector3(2, 2, 2));
    const Matrix4x4 matrices[] = {
        Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 45, 0), Vector3(1, 3, 1)),
        Matrix4x4::TRS(Vector3(-2, 5, 1), Quaternion::Euler(30, 160, -70), Vector3(2, 0.5f, 1)),
        Matrix4x4::TRS(Vector3::zero, Quaternion::Euler(0, 180, 0), Vector3(-1, 1, 2)),
    };
    for (const Matrix4x4& m : matrices) {
        SCOPED_TRACE(m.ToString());
        Bounds world = TransformBounds(local, m);
        // The smallest box holding every moved corner.
        Bounds expected(m.MultiplyPoint3x4(local.min()), Vector3::zero);
        // Bits 0, 1 and 2 of i pick max or min for x, y and z, so i = 5 is max x, min y, max z.
        // The expected box starts at a moved corner and not at the origin, which would otherwise
        // be drawn into the result.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner(i & 1 ? local.max().x : local.min().x, i & 2 ? local.max().y : local.min().y,
                           i & 4 ? local.max().z : local.min().z);
            expected.Encapsulate(m.MultiplyPoint3x4(corner));
        }
        EXPECT_TRUE(Near(world.center, expected.center));
        EXPECT_TRUE(Near(world.extents, expected.extents));
    }
    // Turned by 45 degrees, the unit extents in x and z add up to cos 45 + sin 45 = 1.414, and y
    // is scaled to 3. The centre (1, 0, 0) turns to (0.707, 0, -0.707) before the move by 10.
    Bounds turned = TransformBounds(local, matrices[0]);
    EXPECT_TRUE(Near(turned.extents, Vector3(1.41421356f, 3, 1.41421356f)));
    EXPECT_TRUE(Near(turned.center, Vector3(10 + 0.70710678f, 0, -0.70710678f)));
}

TEST(Ray, DirectionIsNormalised) {
    Ray r(Vector3(1, 0, 0), Vector3(0, 0, 5));
    EXPECT_TRUE(Near(r.direction, Vector3::forward));
    // Distances run along the unit direction, so 2 means two units and not two times the original
    // length of 5.
    EXPECT_TRUE(Near(r.GetPoint(2), Vector3(1, 0, 2)));
    EXPECT_EQ(r.ToString(), "Origin: (1.00, 0.00, 0.00), Dir: (0.00, 0.00, 1.00)");
}

TEST(Plane, DistanceSideAndClosestPoint) {
    // The normal is normalised first, then distance is minus the dot product of normal and point:
    // -(1 * 2) = -2. The signed distance of a point is its dot product with the normal plus that
    // value, so y = 7 gives 5.
    Plane p(Vector3::up * 3.0f, Vector3(0, 2, 0));
    EXPECT_TRUE(Near(p.normal, Vector3::up));
    EXPECT_FLOAT_EQ(p.distance, -2);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint(Vector3(5, 7, 1)), 5);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint(Vector3(5, 0, 1)), -2);
    EXPECT_TRUE(p.GetSide(Vector3(0, 3, 0)));
    EXPECT_FALSE(p.GetSide(Vector3(0, 1, 0)));
    // The point is 8 below the plane and moves 8 along the normal, to y = 2.
    EXPECT_TRUE(Near(p.ClosestPointOnPlane(Vector3(4, -6, 2)), Vector3(4, 2, 2)));
    EXPECT_FLOAT_EQ(p.flipped().GetDistanceToPoint(Vector3(5, 7, 1)), -5);

    // Counter-clockwise seen from above in this left-handed frame: the normal points down.
    Plane tri(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(Near(tri.normal, Vector3::down));
}

TEST(Plane, RaycastReportsDistanceAlongTheRay) {
    Plane ground(Vector3::up, Vector3::zero);
    float enter = 0;
    // The normalised direction drops 0.707 per unit, so falling 10 takes 14.14 units along the
    // ray.
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -1, 1)), enter));
    EXPECT_NEAR(enter, 10 * 1.41421356f, 1e-4f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));
    EXPECT_NEAR(enter, -10, 1e-5f);  // behind: false, with the negative distance
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::forward), enter));
    EXPECT_EQ(enter, 0.0f);  // parallel
}

TEST(Rect, EdgesContainsAndOverlaps) {
    Rect r(1, 2, 4, 3);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 5.0f);
    EXPECT_TRUE(Near(r.center(), Vector2(3, 3.5f)));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));   // min edges inside
    EXPECT_FALSE(r.Contains(Vector2(5, 3)));  // max edges outside
    EXPECT_FALSE(r.Contains(Vector2(3, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(4, 4, 2, 2)));
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // touching only
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 5, 5) == r);

    // Negative sizes put the max edges at 1 and 2, below the min edges at 5. The plain test then
    // has no point to accept; passing true reads the same area as 1..5 by 2..5.
    Rect inverted(5, 5, -4, -3);
    EXPECT_FALSE(inverted.Contains(Vector2(3, 3)));
    EXPECT_TRUE(inverted.Contains(Vector2(3, 3), true));
    EXPECT_TRUE(inverted.Overlaps(Rect(4, 4, 2, 2), true));

    // Moving the left edge leaves the right edge at 5, so the width grows from 4 to 5.
    r.setXMin(0);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.width, 5.0f);
    // The size stays 5 by 3, so the corner lands half of that below the new centre.
    r.setCenter(Vector2(0, 0));
    EXPECT_TRUE(Near(r.position(), Vector2(-2.5f, -1.5f)));
    EXPECT_TRUE(Near(r.PointToNormalized(Vector2(0, 0)), Vector2(0.5f, 0.5f)));
    EXPECT_TRUE(Near(r.NormalizedToPoint(Vector2(1, 0)), Vector2(2.5f, -1.5f)));
    EXPECT_EQ(Rect(1, 2, 3, 4).ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

}  // namespace
}  // namespace engine

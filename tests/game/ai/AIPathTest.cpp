// The AI path: its measured line, lookups by distance on open and looped paths, the ends, the
// speed-limit clamp and the registry of paths.
#include "game/ai/AIPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Core.h"
#include "tests/support/EngineFixture.h"

namespace ai_tests {
namespace {

using engine::Vector3;
using game::AIPath;

struct Wp {
    Vector3 at;
    float left, right, limit;
};

class AIPathTest : public testing_support::EngineTest {
protected:
    // A path object with one child per waypoint; it runs its creation step when activated.
    AIPath* MakePath(const std::vector<Wp>& wps, bool looped, float maxSpeed = 150.0f) {
        engine::GameObject* root = engine::GameObject::Create("Path");
        root->SetActive(false);
        auto* path = root->AddComponent<AIPath>();
        path->LoopedPath = looped;
        path->MaxSpeedLimit = maxSpeed;
        for (size_t i = 0; i < wps.size(); ++i) {
            engine::GameObject* p = engine::GameObject::Create("WP" + std::to_string(i));
            p->transform().SetParent(&root->transform());
            p->transform().setPosition(wps[i].at);
            path->Waypoints.emplace_back(&p->transform(), wps[i].left, wps[i].right, wps[i].limit);
        }
        root->SetActive(true);
        return path;
    }
    // The corner of the edge-case list: (0,0,0), (10,0,0), (10,0,10) with distinct zone values.
    AIPath* Corner(bool looped) {
        return MakePath({{{0, 0, 0}, 1, 2, 10}, {{10, 0, 0}, 3, 4, 20}, {{10, 0, 10}, 5, 6, 30}}, looped);
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(AIPathSpline, CatmullRomPassesThroughItsInnerPointsAndIsUniform) {
    const Vector3 p0(-1, 0, 0), p1(0, 0, 0), p2(1, 0, 0), p3(2, 0, 0);
    ExpectNear(AIPath::CatmullRom(p0, p1, p2, p3, 0), p1);
    ExpectNear(AIPath::CatmullRom(p0, p1, p2, p3, 1), p2);
    // Evenly spaced collinear points: the parameter maps linearly onto the segment.
    ExpectNear(AIPath::CatmullRom(p0, p1, p2, p3, 0.25f), Vector3(0.25f, 0, 0));
    // The tangent at p1 is half the chord from p0 to p2.
    const Vector3 a(0, 0, -1), b(0, 0, 0), c(1, 0, 1), d(3, 0, 1);
    const Vector3 slope = (AIPath::CatmullRom(a, b, c, d, 1e-3f) - b) / 1e-3f;
    ExpectNear(slope, (c - a) * 0.5f, 2e-3f);
}

TEST_F(AIPathTest, OpenAndLoopedLengths) {
    AIPath* open = Corner(false);
    EXPECT_FLOAT_EQ(open->Length(), 20.0f);
    AIPath* loop = Corner(true);
    EXPECT_NEAR(loop->Length(), 20.0f + std::sqrt(200.0f), 1e-4f);
    EXPECT_EQ(loop->GetLastPoint(), loop->Waypoints.back().Point.get());
}

TEST_F(AIPathTest, LookupsOnAnOpenPath) {
    AIPath* path = Corner(false);
    struct Case {
        float dist;
        Vector3 position;
        float left, right, limit;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, 1, 2, 10},      // the start
        {10, {10, 0, 0}, 3, 4, 20},    // exactly at a waypoint's cumulative distance
        // Half way along the first segment: the start is its own outer control point, so the
        // line swings out, away from the corner ahead.
        {5, {5, 0, -0.625f}, 2, 3, 15},
        {20, {10, 0, 10}, 5, 6, 30},   // the end
        {35, {10, 0, 10}, 5, 6, 30},   // beyond the end: the last waypoint
        {-4, {0, 0, 0}, 1, 2, 10},     // before the start: the first waypoint
    };
    for (const Case& c : cases) {
        float l = 0, r = 0, s = 0;
        const Vector3 p = path->GetRoutePosition(c.dist, l, r, s);
        SCOPED_TRACE(c.dist);
        EXPECT_NEAR(p.x, c.position.x, 1e-3f);
        EXPECT_NEAR(p.z, c.position.z, 1e-3f);
        EXPECT_NEAR(l, c.left, 1e-4f);
        EXPECT_NEAR(r, c.right, 1e-4f);
        EXPECT_NEAR(s, c.limit, 1e-4f);
    }
    // Along the first leg the line heads +x; past the end it cannot be measured.
    const game::RoutePoint start = path->GetRoutePoint(1);
    EXPECT_GT(start.Direction.x, 0.99f);
    EXPECT_NEAR(start.Direction.magnitude(), 1.0f, 1e-4f);
    EXPECT_EQ(path->GetRoutePoint(25).Direction, Vector3::zero);
    EXPECT_FLOAT_EQ(path->GetRoutePoint(25).SpeedLimit, 30);
}

TEST_F(AIPathTest, LookupsOnALoopWrap) {
    AIPath* path = Corner(true);
    const float length = path->Length();
    float l = 0, r = 0, s = 0;
    ExpectNear(path->GetRoutePosition(length + 5, l, r, s), path->GetRoutePosition(5, l, r, s));
    ExpectNear(path->GetRoutePosition(-5, l, r, s), path->GetRoutePosition(length - 5, l, r, s));
    // The closing segment runs from the last waypoint back to the first, zones blending too.
    const Vector3 closing = path->GetRoutePosition(20 + std::sqrt(200.0f) * 0.5f, l, r, s);
    EXPECT_NEAR(l, 3.0f, 1e-3f);
    EXPECT_NEAR(s, 20.0f, 1e-3f);
    EXPECT_LT(closing.z, 10.0f);
    EXPECT_GT(closing.z, 0.0f);
    ExpectNear(path->GetRoutePosition(length, l, r, s), Vector3::zero);
    // A loop always has a direction, also across its seam.
    const game::RoutePoint seam = path->GetRoutePoint(length - 0.05f);
    EXPECT_NEAR(seam.Direction.magnitude(), 1.0f, 1e-3f);
}

TEST_F(AIPathTest, SpeedLimitsAreClampedAtCreation) {
    AIPath* path = MakePath({{{0, 0, 0}, 0, 0, 200}, {{10, 0, 0}, 0, 0, -3}, {{20, 0, 0}, 0, 0, 90}}, false, 150);
    EXPECT_FLOAT_EQ(path->Waypoints[0].SpeedLimit, 150);
    EXPECT_FLOAT_EQ(path->Waypoints[1].SpeedLimit, 0);
    EXPECT_FLOAT_EQ(path->Waypoints[2].SpeedLimit, 90);
}

TEST_F(AIPathTest, LineIsMeasuredOnceAndMissingPointsLieAtTheOrigin) {
    AIPath* path = MakePath({{{0, 0, 0}, 0, 0, 1}, {{0, 0, 10}, 0, 0, 1}}, false);
    path->Waypoints[1].Point->setPosition(Vector3(0, 0, 50));
    float l = 0, r = 0, s = 0;
    ExpectNear(path->GetRoutePosition(100, l, r, s), Vector3(0, 0, 10));
    path->Waypoints[0].Point = nullptr;
    EXPECT_EQ(path->Waypoints[0].position(), Vector3::zero);
    EXPECT_EQ(path->Waypoints[0].localPosition(), Vector3::zero);
}

TEST_F(AIPathTest, TooFewWaypointsAnswerWithoutALine) {
    AIPath* single = MakePath({{{3, 0, 4}, 1, 2, 7}}, false);
    EXPECT_FLOAT_EQ(single->Length(), 0.0f);
    const game::RoutePoint p = single->GetRoutePoint(12);
    ExpectNear(p.Position, Vector3(3, 0, 4));
    EXPECT_EQ(p.Direction, Vector3::zero);
    EXPECT_FLOAT_EQ(p.SpeedLimit, 7);
    AIPath* none = MakePath({}, true);
    EXPECT_EQ(none->GetRoutePoint(1).Position, Vector3::zero);
    EXPECT_EQ(none->GetLastPoint(), nullptr);
}

TEST_F(AIPathTest, RegistryKeepsTheFirstPathAndDropsDestroyedOnes) {
    // Paths of earlier tests are gone with their engines; the next creation drops them.
    AIPath* first = Corner(false);
    EXPECT_EQ(AIPath::FirstPath(), first);
    AIPath* second = Corner(false);
    EXPECT_EQ(AIPath::FirstPath(), first);
    engine::Object::Destroy(&first->gameObject());
    Frames(1);
    AIPath* third = Corner(false);
    ASSERT_EQ(AIPath::AIPaths.size(), 2u);
    EXPECT_EQ(AIPath::AIPaths[0].get(), second);
    EXPECT_EQ(AIPath::AIPaths[1].get(), third);
    // FirstPath is not handed on: it still names the destroyed path, which reads empty.
    EXPECT_EQ(AIPath::FirstPath(), nullptr);
}

}  // namespace
}  // namespace ai_tests

// Every race level as the game loads it: its template and route load, the route runs on deck
// (its line and its swerve widths), every stretch without deck is a jump that a bike at the
// route's speed clears and a bike at full speed lands, a bike that drops off falls through the
// fall band, gates are 300 to 500 m apart, decks sit in the height band, and lengths rise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ai/AIPath.h"
#include "tests/support/EngineFixture.h"

namespace level_tests {
namespace {

using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

constexpr int kLevels = 20;
constexpr float kStep = 3.0f;        // m between samples of the route's spline
constexpr float kFullSpeed = 50.0f;  // m/s, faster than any bike rides without boost
constexpr float kG = 9.81f;

std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

std::string Name(const char* kind, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", kind, i);
    return buf;
}

class LevelTest : public testing_support::EngineTest, public ::testing::WithParamInterface<int> {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }

    void SetUp() override {
        EngineTest::SetUp();
        const int i = GetParam();
        levelPrefab = engine::Resources::Load<engine::GameObject>("levels/" + Name("Level", i));
        routePrefab = engine::Resources::Load<engine::GameObject>("routes/" + Name("Route", i));
        ASSERT_NE(levelPrefab, nullptr) << log->Dump();
        ASSERT_NE(routePrefab, nullptr) << log->Dump();
        level = engine::Instantiate(levelPrefab);
        path = engine::Instantiate(routePrefab)->GetComponent<game::AIPath>();
        ASSERT_NE(path, nullptr);
        Frames(1);
        track = 1u << engine::LayerMask::NameToLayer("Track");
        for (float d = 0; d <= path->Length(); d += kStep) samples.push_back({d, path->GetRoutePoint(d)});
    }

    // The deck straight under a point, within `reach` below and above it.
    bool DeckUnder(const Vector3& p, RaycastHit& hit, float reach = 3.0f) const {
        return Physics::Raycast(p + Vector3::up * reach, Vector3::down, hit, 2 * reach, track,
                                engine::QueryTriggerInteraction::Ignore);
    }
    bool DeckUnder(const Vector3& p) const {
        RaycastHit hit;
        return DeckUnder(p, hit);
    }
    float DistanceOf(const Vector3& p) const {
        float best = 1e9f, at = 0;
        for (const auto& s : samples) {
            const float d = (s.point.Position - p).magnitude();
            if (d < best) best = d, at = s.d;
        }
        return at;
    }
    // Horizontal unit vector to the right of the direction of travel.
    static Vector3 RightOf(const Vector3& dir) {
        Vector3 r(dir.z, 0, -dir.x);
        return r.magnitude() > 1e-4f ? r.normalized() : Vector3::right;
    }

    struct Sample {
        float d;
        game::RoutePoint point;
    };
    // Where a tyre leaving `lip` at `speed` along `dir` (climbing at `angle` radians) comes down
    // on deck: the route distance there, or a negative value when it meets no deck.
    float Landing(const Vector3& lip, const Vector3& dir, float angle, float speed) const {
        const Vector3 flat = Vector3(dir.x, 0, dir.z).normalized();
        for (float t = 0.02f; t < 10.0f; t += 0.005f) {
            const Vector3 p = lip + flat * (speed * std::cos(angle) * t) +
                              Vector3::up * (speed * std::sin(angle) * t - 0.5f * kG * t * t);
            RaycastHit hit;
            if (DeckUnder(p, hit, 1.5f) && hit.point.y >= p.y) return DistanceOf(p);
            if (p.y < lip.y - 30) return -1;
        }
        return -1;
    }

    engine::GameObject* levelPrefab = nullptr;
    engine::GameObject* routePrefab = nullptr;
    engine::GameObject* level = nullptr;
    game::AIPath* path = nullptr;
    uint32_t track = 0;
    std::vector<Sample> samples;
};

TEST_P(LevelTest, LoadsWithARouteFromTheStartToPastTheFinish) {
    EXPECT_EQ(levelPrefab->name(), Name("Level ", GetParam()));
    EXPECT_EQ(routePrefab->name(), Name("Route ", GetParam()));
    EXPECT_FALSE(path->LoopedPath);
    EXPECT_LT((path->Waypoints.front().position() - Vector3(0, 150, 0)).magnitude(), 0.05f);
    engine::Transform* finish = level->transform().Find("Finish");
    ASSERT_NE(finish, nullptr);
    auto* trigger = finish->gameObject().GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_GT(DistanceOf(path->GetLastPoint()->position()), DistanceOf(finish->position()) + 20);
    // The start deck holds the grid: the start point and every opponent slot.
    for (const Vector3& slot : {Vector3(0, 150, 0), Vector3(-3, 150, -8), Vector3(3, 150, -8), Vector3(0, 150, -16),
                                Vector3(-3, 150, -24), Vector3(-7.5f, 150, -29), Vector3(7.5f, 150, 39)}) {
        RaycastHit hit;
        ASSERT_TRUE(DeckUnder(slot, hit)) << slot.ToString();
        EXPECT_NEAR(hit.point.y, 150.0f, 0.06f) << slot.ToString();
    }
}

TEST_P(LevelTest, RouteAndItsWidthsStayOnDeckAndEveryGapIsAJumpThatWorks) {
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (DeckUnder(s.point.Position)) {
            const Vector3 right = RightOf(s.point.Direction);
            RaycastHit edge;
            EXPECT_TRUE(DeckUnder(s.point.Position + right * s.point.OvertakeZoneRight, edge, 4.0f))
                << "right zone off the deck at " << s.d << " m";
            EXPECT_TRUE(DeckUnder(s.point.Position - right * s.point.OvertakeZoneLeft, edge, 4.0f))
                << "left zone off the deck at " << s.d << " m";
            continue;
        }
        // No deck: find where it ends and where the deck before it (the lip) ends exactly.
        ASSERT_GT(i, 0u) << "no deck at the start";
        size_t j = i;
        while (j < samples.size() && !DeckUnder(samples[j].point.Position)) ++j;
        ASSERT_LT(j, samples.size()) << "the route ends off the deck";
        float on = samples[i - 1].d, off = s.d;
        while (off - on > 0.05f) {
            const float mid = (on + off) / 2;
            (DeckUnder(path->GetRoutePoint(mid).Position) ? on : off) = mid;
        }
        const float gapEnd = samples[j].d;
        ASSERT_LT(gapEnd - on, 30.0f) << "a stretch without deck at " << on << " m";
        const game::RoutePoint lip = path->GetRoutePoint(on);
        RaycastHit hit;
        ASSERT_TRUE(DeckUnder(lip.Position, hit));
        const Vector3 flat = Vector3(lip.Direction.x, 0, lip.Direction.z).normalized();
        const float angle = std::atan2(-Vector3::Dot(hit.normal, flat), hit.normal.y);
        EXPECT_GT(angle, 0.05f) << "a gap at " << on << " m without a ramp before it";
        const float slow = Landing(hit.point, flat, angle, lip.SpeedLimit);
        EXPECT_GT(slow, gapEnd + 2.0f) << "at the route's " << lip.SpeedLimit << " m/s the jump at " << on
                                       << " m falls short";
        EXPECT_GT(Landing(hit.point, flat, angle, kFullSpeed), gapEnd) << "at full speed the jump at " << on
                                                                        << " m overshoots into the void";
        i = j;
    }
}

TEST_P(LevelTest, ABikeThatDropsOffFallsThroughTheFallBand) {
    // The race's fall rule: airborne within 80 of the reference height 10, so between -70 and 90.
    for (size_t i = 0; i < samples.size(); i += 10) {
        const Sample& s = samples[i];
        RaycastHit deck;
        if (!DeckUnder(s.point.Position, deck)) continue;
        EXPECT_GT(deck.point.y, 120.0f) << s.d;
        EXPECT_LT(deck.point.y, 260.0f) << s.d;
        const Vector3 right = RightOf(s.point.Direction);
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 beside = s.point.Position + right * (side * 12.0f);
            RaycastHit below;
            ASSERT_TRUE(Physics::Raycast(beside, Vector3::down, below, 400.0f, Physics::DefaultRaycastLayers,
                                         engine::QueryTriggerInteraction::Ignore))
                << "nothing below the deck's side at " << s.d << " m";
            EXPECT_LT(below.point.y, 90.0f) << "something catches a falling bike at " << s.d << " m";
        }
    }
    // Every deck and piece of static track geometry lies in the band the levels share.
    for (engine::Collider* c : level->GetComponentsInChildren<engine::Collider>()) {
        if (c->gameObject().layer() != engine::LayerMask::NameToLayer("Track")) continue;
        EXPECT_LE(c->bounds().max().y, 260.0f) << c->gameObject().name();
        EXPECT_GE(c->bounds().min().y, 118.0f) << c->gameObject().name();
    }
}

TEST_P(LevelTest, CheckpointsAreThreeToFiveHundredMetresApart) {
    engine::Transform* gates = level->transform().Find("Checkpoints");
    ASSERT_NE(gates, nullptr);
    std::vector<float> at;
    for (int k = 0; k < gates->childCount(); ++k) at.push_back(DistanceOf(gates->GetChild(k)->position()));
    ASSERT_FALSE(at.empty());
    std::sort(at.begin(), at.end());
    float prev = 0;
    for (float d : at) {
        EXPECT_GE(d - prev, 300.0f - kStep) << d;
        EXPECT_LE(d - prev, 500.0f + kStep) << d;
        prev = d;
    }
    // After the last gate the finish comes within another gate's spacing.
    EXPECT_LE(DistanceOf(level->transform().Find("Finish")->position()) - prev, 500.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& param) { return Name("Level", param.param); });

class LevelLengths : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }
};

TEST_F(LevelLengths, RiseWithTheIndexFromAShortRunToSeveralKilometres) {
    std::vector<float> lengths;
    for (int i = 0; i < kLevels; ++i) {
        engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>("routes/" + Name("Route", i));
        ASSERT_NE(prefab, nullptr) << i;
        auto* p = engine::Instantiate(prefab)->GetComponent<game::AIPath>();
        lengths.push_back(p->Length());
        if (i > 0) {
            EXPECT_GT(lengths[i], lengths[i - 1]) << "level " << i;
        }
    }
    EXPECT_LT(lengths.front(), 1000.0f);
    EXPECT_GT(lengths.back(), 4000.0f);
}

}  // namespace
}  // namespace level_tests

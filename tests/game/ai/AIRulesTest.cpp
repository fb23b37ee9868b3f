// The racing driver's rules on their own: the turn slow-down factor, the pull toward a vehicle
// ahead, the throttle ratio, the sideways-offset rules, the Vertical split and boost zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/core/Core.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/ai/AITrigger.h"
#include "game/ai/RaceAIControl.h"
#include "tests/support/EngineFixture.h"

namespace ai_tests {
namespace {

using game::RaceAIControl;

TEST(RaceAIRules, TurnSlowDownFallsToNothingAtTheFactorAndRisesAgainBeyond) {
    struct Case {
        float angle, k;
    } cases[] = {{0, 1}, {15, 0.5f}, {30, 0}, {45, 0.5f}, {60, 1}, {120, 1}};
    for (const Case& c : cases) EXPECT_NEAR(RaceAIControl::TurnSpeedFactor(c.angle, 30), c.k, 1e-5f) << c.angle;
    EXPECT_NEAR(RaceAIControl::TurnSpeedFactor(45, 90), 0.5f, 1e-5f);
}

TEST(RaceAIRules, AVehicleAheadPullsTheTargetSpeedTowardItsOwn) {
    struct Case {
        float target, other, distance, aggressiveness, want;
    } cases[] = {
        {30, 10, 8, 0.5f, 24},    // m = 20, f = 0.4: 20 + 10 x 0.4
        {30, 10, 2, 0.5f, 20},    // full pull at 2 m
        {30, 10, 1, 0.5f, 20},    // nearer than 2 m: still full
        {30, 10, 17, 0.5f, 30},   // gone at 2 m + ObstacleHitDistance
        {30, 10, 2, 0.0f, 10},    // timid: down to the other's speed
        {30, 10, 2, 1.0f, 30},    // fearless: ignored
        {30, 10, 2, 1.5f, 30},    // aggressiveness clamps to 0..1
        {30, 40, 5, 0.0f, 30},    // a faster vehicle never raises the target
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RaceAIControl::AheadSpeed(c.target, c.other, c.distance, c.aggressiveness, 15), c.want, 1e-4f)
            << c.distance << " m, aggressiveness " << c.aggressiveness;
    }
}

TEST(RaceAIRules, ThrottleIsTheRelativeSpeedGapClampedAndStandingStillMeansFullThrottle) {
    struct Case {
        float wanted, speed, ratio;
    } cases[] = {{30, 20, 0.5f}, {30, 40, -0.25f}, {30, 10, 1}, {5, 40, -0.875f}, {0, 10, -1}, {30, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_NEAR(RaceAIControl::ThrottleRatio(c.wanted, c.speed), c.ratio, 1e-5f) << c.speed;
}

TEST(RaceAIRules, TheBrakeEasesOffAsTheBikeSlides) {
    struct Case {
        float angle, release, share;
    } cases[] = {{0, 2, 1}, {2, 2, 1}, {-3, 2, 0.5f}, {4, 2, 0}, {30, 2, 0}, {30, 0, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RaceAIControl::BrakeShare(c.angle, c.release), c.share) << c.angle;
}

TEST(RaceAIRules, ARidersFormComesFromTheSeedAndStaysWithinItsSpreads) {
    game::BaseAIConfig base;
    base.LookAngleSppedFactor = 60;
    game::RaceAIConfig race;
    race.Aggressiveness = 0.1f;
    race.PaceSpread = 0.05f;
    race.AggressivenessSpread = 0.2f;
    race.TurnSlowDownSpread = 0.1f;
    auto draw = [&](uint32_t seed) {
        engine::Random::InitState(seed);
        return RaceAIControl::DrawForm(base, race, 1.1f);
    };
    const auto a = draw(7), again = draw(7), other = draw(8);
    EXPECT_EQ(a.Pace, again.Pace);
    EXPECT_EQ(a.Aggressiveness, again.Aggressiveness);
    EXPECT_EQ(a.LookAngleSppedFactor, again.LookAngleSppedFactor);
    EXPECT_NE(a.Pace, other.Pace);

    // Over many seeds: always within the spreads (the level's pace times 1 +- 5%), and the spread
    // is used, not a fixed offset.
    float lo = 10, hi = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const auto f = draw(seed);
        ASSERT_GE(f.Pace, 1.1f * 0.95f - 1e-5f) << seed;
        ASSERT_LE(f.Pace, 1.1f * 1.05f + 1e-5f) << seed;
        ASSERT_GE(f.Aggressiveness, 0.0f) << seed;  // 0.1 - 0.2 clamps at 0
        ASSERT_LE(f.Aggressiveness, 0.3f + 1e-5f) << seed;
        ASSERT_GE(f.LookAngleSppedFactor, 54.0f - 1e-4f) << seed;
        ASSERT_LE(f.LookAngleSppedFactor, 66.0f + 1e-4f) << seed;
        lo = std::min(lo, f.Pace);
        hi = std::max(hi, f.Pace);
    }
    EXPECT_LT(lo, 1.1f * 0.97f);
    EXPECT_GT(hi, 1.1f * 1.03f);

    // Without spreads the tuning stands and the random source is left alone.
    const game::RaceAIConfig plain;
    engine::Random::InitState(7);
    const auto f = RaceAIControl::DrawForm(base, plain, 1.0f);
    const float next = engine::Random::value();
    engine::Random::InitState(7);
    EXPECT_EQ(next, engine::Random::value());
    EXPECT_EQ(f.Pace, 1.0f);
    EXPECT_EQ(f.Aggressiveness, plain.Aggressiveness);
    EXPECT_EQ(f.LookAngleSppedFactor, 60.0f);
}

class OffsetRules : public testing_support::EngineTest {
protected:
    // A collider to stand for what a ray hit.
    engine::Collider* Something() {
        if (!thing) thing = engine::GameObject::Create("Thing")->AddComponent<engine::BoxCollider>();
        return thing;
    }
    engine::RaycastHit HitAt(float distance) {
        engine::RaycastHit h;
        h.collider = Something();
        h.distance = distance;
        return h;
    }
    engine::Collider* thing = nullptr;
};

TEST_F(OffsetRules, EachRuleOfTheSidewaysOffset) {
    const engine::RaycastHit none;
    const float left = 2.0f, right = 3.0f;  // zone widths: -2 is the left edge, +3 the right
    struct Case {
        const char* what;
        std::array<engine::RaycastHit, 3> main;
        std::array<engine::RaycastHit, 2> side;
        float current, want;
    } cases[] = {
        {"both front-side rays, the left nearer: right", {HitAt(5), HitAt(9), none}, {none, none}, 0, right},
        {"both front-side rays, the right nearer: left", {HitAt(9), HitAt(5), none}, {none, none}, 0, -left},
        {"both at equal distances: left", {HitAt(7), HitAt(7), none}, {none, none}, 0, -left},
        {"only the front-left ray: right", {HitAt(5), none, HitAt(3)}, {none, none}, -1, right},
        {"only the front-right ray: left", {none, HitAt(5), none}, {none, none}, 1, -left},
        {"only the centre ray, right of the line: further right", {none, none, HitAt(3)}, {none, none}, 0.5f, right},
        {"only the centre ray, on the line: left", {none, none, HitAt(3)}, {none, none}, 0, -left},
        {"clear ahead, right of the line, rear-left clear: back", {none, none, none}, {none, HitAt(4)}, 1.5f, 0},
        {"clear ahead, left of the line, rear-right clear: back", {none, none, none}, {HitAt(4), none}, -1.5f, 0},
        {"clear ahead, right of the line, rear-left busy: keep", {none, none, none}, {HitAt(4), none}, 1.5f, 1.5f},
        {"clear ahead, left of the line, rear-right busy: keep", {none, none, none}, {none, HitAt(4)}, -1.5f, -1.5f},
        {"clear ahead on the line: keep", {none, none, none}, {HitAt(4), HitAt(4)}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset(c.main, c.side, left, right, c.current, true), c.want) << c.what;
    }
    // A vehicle alongside comes first: a metre away from it; nor is the line sought over it.
    const std::array<engine::RaycastHit, 3> clearAhead{none, none, none};
    const std::array<engine::RaycastHit, 2> clearSides{none, none};
    EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset({HitAt(5), none, none}, clearSides, left, right, 0.5f, true, {true, false}), 1.5f);
    EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset(clearAhead, clearSides, left, right, -1.0f, true, {false, true}), -2.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset(clearAhead, clearSides, left, right, 1.5f, true, {true, true}), 1.5f);
    // One alongside between here and the line holds the offset; one on the far side does not.
    EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset(clearAhead, clearSides, left, right, 1.5f, true, {}, {true, false}), 1.5f);
    EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset(clearAhead, clearSides, left, right, 1.5f, true, {}, {false, true}), 0.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::DesiredOffset(clearAhead, clearSides, left, right, -2.0f, true, {}, {false, true}), -2.0f);
    // Without a fixed look-ahead the side is a coin toss: both come up.
    engine::Random::InitState(7);
    int rights = 0;
    for (int i = 0; i < 200; ++i) {
        rights += RaceAIControl::DesiredOffset({HitAt(5), HitAt(9), none}, {none, none}, left, right, 0, false) == right;
    }
    EXPECT_GT(rights, 70);
    EXPECT_LT(rights, 130);
}

class DriverControls : public testing_support::EngineTest {
protected:
    game::AITrigger* Zone(float probability) {
        auto* zone = engine::GameObject::Create("Zone")->AddComponent<game::AITrigger>();
        zone->BoostProbability = probability;
        return zone;
    }
    game::BaseAIControl* Driver() { return engine::GameObject::Create("Driver")->AddComponent<game::BaseAIControl>(); }
};

TEST_F(DriverControls, VerticalSplitsIntoThrottleOrBrakeAndReadsBackItsSize) {
    game::BaseAIControl* ai = Driver();
    struct Case {
        float v, acceleration, brake;
    } cases[] = {{-0.7f, 0, 0.7f}, {0.4f, 0.4f, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        ai->setVertical(c.v);
        EXPECT_FLOAT_EQ(ai->Acceleration(), c.acceleration) << c.v;
        EXPECT_FLOAT_EQ(ai->BrakeReverse(), c.brake) << c.v;
        EXPECT_FLOAT_EQ(ai->Vertical(), c.acceleration + c.brake) << c.v;
    }
}

TEST_F(DriverControls, BoostIsDrawnOncePerZoneAndEndsWithTheZone) {
    engine::Random::InitState(3);
    game::BaseAIControl* ai = Driver();
    game::AITrigger* never = Zone(0);
    game::AITrigger* always = Zone(1);
    game::AITrigger* other = Zone(1);
    EXPECT_FALSE(never->Boost());
    EXPECT_TRUE(always->Boost());
    for (int i = 0; i < 20; ++i) {
        ai->SetActiveTrigger(never);
        EXPECT_FALSE(ai->Boost());
        ai->SetActiveTrigger(nullptr);
    }
    ai->SetActiveTrigger(always);
    EXPECT_TRUE(ai->Boost());
    EXPECT_EQ(ai->ActiveTrigger(), always);
    ai->SetActiveTrigger(nullptr);  // leaving
    EXPECT_FALSE(ai->Boost());
    EXPECT_EQ(ai->ActiveTrigger(), nullptr);
    // A second zone entered from the first: the first's boost ends before the second's draw.
    ai->SetActiveTrigger(always);
    ai->SetActiveTrigger(never);
    EXPECT_FALSE(ai->Boost());
    ai->SetActiveTrigger(always);
    ai->SetActiveTrigger(other);
    EXPECT_TRUE(ai->Boost());
    EXPECT_EQ(ai->ActiveTrigger(), other);
    // Halfway odds come up both ways.
    game::AITrigger* half = Zone(0.5f);
    int boosts = 0;
    for (int i = 0; i < 200; ++i) {
        ai->SetActiveTrigger(half);
        boosts += ai->Boost();
        ai->SetActiveTrigger(nullptr);
    }
    EXPECT_GT(boosts, 70);
    EXPECT_LT(boosts, 130);
}

}  // namespace
}  // namespace ai_tests

// Scripted rides of the game's bike on the TestTrack scene, through the headless runner: the
// riding targets of the stunt bike.
#include <cmath>
#include <functional>

#include "app/DriveRun.h"
#include "game/vehicle/GameController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

class TestTrackRun : public VehicleTest {
protected:
    // `watch`, when given, runs before every step of the ride.
    app::DriveReport Ride(const std::string& spawn, const std::string& script, const std::function<void()>& watch = {}) {
        EXPECT_TRUE(engine->LoadSceneNow("TestTrack"));
        app::DriveScript s;
        std::string error;
        EXPECT_TRUE(app::LoadDriveScript(Drive(script).string(), s, error)) << error;
        app::DriveReport report;
        EXPECT_TRUE(app::DriveOnScene(*engine, spawn, s, report, error, [&](int, int) { if (watch) watch(); })) << error;
        return report;
    }

    static game::CarController* Bike() { return game::GameController::Instance()->PlayerCar1(); }

    // Where the ridden bike points at the end, degrees from the spawn's +z (+ to the right).
    static float FinalHeading() {
        const engine::Vector3 f = Bike()->transform().forward();
        return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    }
};

TEST_F(TestTrackRun, ReachesHundredInAboutFourSeconds) {
    const app::DriveReport r = Ride("Straight", "accelerate");
    ASSERT_TRUE(r.timeTo100Kmh.has_value());
    EXPECT_GE(*r.timeTo100Kmh, 3.0f);
    EXPECT_LE(*r.timeTo100Kmh, 5.0f);
    EXPECT_EQ(r.upsets, 0);
    // Straight ahead: the bike stays in its lane.
    EXPECT_LT(std::fabs(r.finalPosition.x), 2.0f);
}

TEST_F(TestTrackRun, TopSpeedOfASportBike) {
    const app::DriveReport r = Ride("Straight", "top_speed");
    EXPECT_GE(r.maxSpeedKmh, 140.0f);
    EXPECT_LE(r.maxSpeedKmh, 180.0f);
    EXPECT_EQ(r.finalGear, 5);
}

// At top speed the air drag, not the top gear's revs, holds the bike back: boost's extra torque
// is real extra speed there too.
TEST_F(TestTrackRun, BoostAddsSpeedAtTopSpeed) {
    const app::DriveReport r = Ride("Straight", "boost_top");
    float top = 0.0f, boosted = 0.0f;
    for (const app::DriveSample& s : r.samples) {
        float& peak = s.t <= 22.0f ? top : boosted;  // boost from 22 s
        peak = std::max(peak, s.speedKmh);
    }
    EXPECT_GT(top, 155.0f);
    EXPECT_GT(boosted, top + 15.0f);
}

// At speed the front fork (and the wheel in it) is drawn on the wheel's present pose, not the
// one from before the last physics step.
TEST_F(TestTrackRun, TheForkStaysOnTheWheelAtSpeed) {
    float worst = 0.0f;
    Ride("Straight", "top_speed", [&] {
        auto* bike = dynamic_cast<game::BikeController*>(Bike());
        if (!bike || bike->CurrentSpeed() < 30.0f) return;
        const game::Wheel* front = bike->FrontWheel();
        engine::Vector3 pose;
        engine::Quaternion rotation;
        front->WheelCollider()->GetWorldPose(pose, rotation);
        const engine::Vector3 want = bike->FrontForkAwakePosition + front->transform().InverseTransformPoint(pose);
        worst = std::max(worst, (bike->FrontFork->localPosition() - want).magnitude());
    });
    EXPECT_LT(worst, 0.05f);
}

TEST_F(TestTrackRun, HoldsTheThirtyMetreCurveAtSixty) {
    const app::DriveReport r = Ride("Curve", "curve");
    const engine::Vector3 centre(-100, 0, 200);
    float worst = 0.0f, slowest = 1e9f, fastest = 0.0f, lean = 1e9f;
    for (const app::DriveSample& s : r.samples) {
        if (s.t < 8.0f) continue;  // run-up and turn-in
        const engine::Vector3 d = s.position - centre;
        worst = std::max(worst, std::fabs(std::hypot(d.x, d.z) - 30.0f));
        slowest = std::min(slowest, s.speedKmh);
        fastest = std::max(fastest, s.speedKmh);
        lean = std::min(lean, std::fabs(s.leanDeg));
    }
    EXPECT_LT(worst, 3.0f);
    EXPECT_GT(slowest, 55.0f);
    EXPECT_LT(fastest, 66.0f);
    EXPECT_GT(lean, 20.0f) << "a visible lean into the turn";
    EXPECT_EQ(r.upsets, 0);
}

TEST_F(TestTrackRun, LandsTheTenMetreJump) {
    const app::DriveReport r = Ride("Ramp", "jump");
    EXPECT_GT(r.airtimeS, 0.5f);
    EXPECT_EQ(r.upsets, 0);
    // Past the landing and riding on, upright.
    EXPECT_GT(r.finalPosition.z, 200.0f);
    EXPECT_LT(std::fabs(r.samples.back().leanDeg), 5.0f);
    EXPECT_GT(r.finalSpeedKmh, 50.0f);
}

TEST_F(TestTrackRun, StopsFromHundredWithinFortyFiveMetres) {
    const app::DriveReport r = Ride("Straight", "brake");
    const app::DriveSample* from = nullptr;
    const app::DriveSample* stop = nullptr;
    for (const app::DriveSample& s : r.samples) {
        if (s.t >= 4.4f && !from && s.speedKmh <= 100.0f) from = &s;
        if (from && !stop && s.speedKmh < 1.0f) stop = &s;
    }
    ASSERT_NE(from, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_LT(stop->position.z - from->position.z, 45.0f);
    EXPECT_EQ(r.upsets, 0);
}

TEST_F(TestTrackRun, StandsStillForThirtySeconds) {
    const app::DriveReport r = Ride("Straight", "stand_still");
    const engine::Vector3 d = r.finalPosition - r.samples.front().position;
    EXPECT_LT(std::hypot(d.x, d.z), 0.05f);
    EXPECT_EQ(r.upsets, 0);
    EXPECT_LT(r.maxLeanDeg, 2.0f);
}

TEST_F(TestTrackRun, SandGripsLessThanAsphalt) {
    const app::DriveReport asphalt = Ride("Straight", "surface");
    TearDown();
    SetUp();
    const app::DriveReport sand = Ride("Sand", "surface");
    EXPECT_LT(sand.finalSpeedKmh, asphalt.finalSpeedKmh - 5.0f);
}

// Full brake with the rider's weight forward: the rear lifts, the nose stops well short of a
// loop-over, and the bike stays upright and straight, slowing all the way.
TEST_F(TestTrackRun, StoppiesLiftTheRearAndComeDownStraight) {
    for (const char* script : {"stoppie_50", "stoppie_80", "stoppie_120"}) {
        SCOPED_TRACE(script);
        const app::DriveReport r = Ride("Straight", script);
        float deepest = 0.0f, lean = 0.0f, sideways = 0.0f;
        bool stopped = false, slowing = true;
        float previous = 1e9f;
        for (const app::DriveSample& s : r.samples) {
            sideways = std::max(sideways, std::fabs(s.position.x));
            if (s.t < 8.0f || s.t > 11.0f) continue;
            deepest = std::min(deepest, s.pitchDeg);
            lean = std::max(lean, std::fabs(s.leanDeg));
            stopped = stopped || s.speedKmh < 2.0f;
            if (!stopped && s.speedKmh > previous + 0.3f) slowing = false;
            previous = s.speedKmh;
        }
        EXPECT_LT(deepest, -8.0f) << "the rear lifts";
        EXPECT_GT(deepest, -35.0f) << "short of a loop-over";
        EXPECT_LT(lean, 8.0f);
        EXPECT_TRUE(slowing) << "speed never rises under full brake";
        EXPECT_LT(sideways, 1.0f);
        EXPECT_LT(std::fabs(FinalHeading()), 10.0f);
        EXPECT_EQ(r.upsets, 0);
        TearDown();
        SetUp();
    }
}

// Full brake from 125 km/h straight after a nudge of the bars: the small lean left from the nudge
// dies away instead of growing into a slide (braking forces no longer swing a leaning bike round).
TEST_F(TestTrackRun, BrakingWithALeanComesUpStraight) {
    const app::DriveReport r = Ride("Straight", "brake_lean");
    float lean = 0.0f;
    for (const app::DriveSample& s : r.samples) {
        if (s.t > 7.3f && s.speedKmh > 5.0f) lean = std::max(lean, std::fabs(s.leanDeg));
    }
    EXPECT_LT(lean, 5.0f);
    EXPECT_LT(std::fabs(FinalHeading()), 10.0f);
    EXPECT_EQ(r.upsets, 0);
}

// A brisk slalom keeps its speed and heading, and the bike settles once the bars are centred.
TEST_F(TestTrackRun, SlalomsAtSpeedAndSettles) {
    const struct {
        const char* script;
        float kmh, centred;  // cruise speed; when the steering is centred, s
    } cases[] = {{"slalom", 80, 16.0f}, {"slalom_fast", 100, 13.0f}, {"slalom_sine", 80, 16.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const app::DriveReport r = Ride("Straight", c.script);
        float slowest = 1e9f, settled = 0.0f;
        for (const app::DriveSample& s : r.samples) {
            if (s.t >= 8.0f && s.t < c.centred) slowest = std::min(slowest, s.speedKmh);
            if (s.t >= c.centred + 1.5f) settled = std::max(settled, std::fabs(s.leanDeg));
        }
        EXPECT_GT(slowest, 0.8f * c.kmh) << "no sideways scrub";
        EXPECT_LT(settled, 3.0f) << "no weave after the bars are centred";
        EXPECT_LT(std::fabs(FinalHeading()), 45.0f) << "not turned round";
        EXPECT_EQ(r.upsets, 0);
        TearDown();
        SetUp();
    }
}

// Rolling straight back after a little steering, the lean stays put instead of flipping.
TEST_F(TestTrackRun, ReversingStraightHoldsItsLean) {
    const app::DriveReport r = Ride("Straight", "reverse_turn");
    int flips = 0;
    float previous = 0.0f, worst = 0.0f;
    for (const app::DriveSample& s : r.samples) {
        if (s.t < 6.0f) continue;
        if (s.leanDeg * previous < 0.0f && std::fabs(s.leanDeg - previous) > 0.5f) ++flips;
        previous = s.leanDeg;
        worst = std::max(worst, std::fabs(s.leanDeg));
    }
    EXPECT_EQ(r.finalGear, -1);
    EXPECT_LE(flips, 1);
    EXPECT_LT(worst, 2.0f);
}

// Jumps that fall short of the deck, and rides into the hollow under the ramp's plank or into
// the deck's face: the tyres never sink into the ground (at full compression the bike's origin
// is 0.1 m below its resting height) and the bike does not end up standing on its tail.
TEST_F(TestTrackRun, CrashesNeitherSinkNorStandOnTheTail) {
    const struct {
        const char* spawn;
        const char* script;
    } cases[] = {{"Ramp", "jump_short_32"}, {"Ramp", "jump_short_45"},   {"UnderRamp", "crash_10"},
                 {"UnderRamp", "crash_30"}, {"DeckWall", "crash_10"}, {"DeckWall", "crash_30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spawn) + " " + c.script);
        const app::DriveReport r = Ride(c.spawn, c.script);
        float lowest = 1e9f;
        for (const app::DriveSample& s : r.samples) lowest = std::min(lowest, s.position.y);
        EXPECT_GT(lowest, -0.12f);
        EXPECT_LT(std::fabs(r.samples.back().pitchDeg), 45.0f);
        TearDown();
        SetUp();
    }
}

// Throttle and brake together at rest: a burnout in first gear, the rear tyre spinning and the
// bike held on its front brake; with the bars turned it pivots on the spot.
TEST_F(TestTrackRun, BurnoutSpinsTheRearInPlaceAndPivotsWithTheBars) {
    const app::DriveReport held = Ride("Straight", "burnout");
    EXPECT_EQ(held.finalGear, 1);
    const engine::Vector3 moved = held.finalPosition - held.startPosition;
    EXPECT_LT(std::hypot(moved.x, moved.z), 0.3f);
    const game::Wheel* rear = Bike()->Wheels[1].get();
    EXPECT_GT(rear->RPM() * 2.0f * engine::Mathf::PI / 60.0f * rear->Radius(), 5.0f) << "the rear tyre spins";
    TearDown();
    SetUp();

    float turned = 0.0f, previous = 0.0f, wander = 0.0f;
    const app::DriveReport pivot = Ride("Straight", "burnout_turn", [&] {
        const float heading = FinalHeading();
        turned += engine::Mathf::DeltaAngle(previous, heading);
        previous = heading;
        const engine::Vector3 p = Bike()->transform().position();  // the spawn is at the origin
        wander = std::max(wander, std::hypot(p.x, p.z));
    });
    EXPECT_GT(turned, 360.0f) << "a full turn in 4 s, to the right";
    EXPECT_LT(wander, 2.0f);
    EXPECT_EQ(pivot.upsets, 0);
}

TEST_F(TestTrackRun, UnknownSpawnPointIsNamed) {
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    app::DriveScript s;
    std::string error;
    ASSERT_TRUE(app::ParseDriveScript(R"({"steps": [{"t": 0}]})", "inline", s, error));
    app::DriveReport report;
    EXPECT_FALSE(app::DriveOnScene(*engine, "Moon", s, report, error));
    EXPECT_NE(error.find("'Moon'"), std::string::npos);
    EXPECT_NE(error.find("Straight"), std::string::npos);
}

}  // namespace
}  // namespace vehicle_tests

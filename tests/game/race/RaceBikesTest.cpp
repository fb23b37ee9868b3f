// The six race bikes on the test track: each rides the stunt bike's runs (pull away, the 30 m
// curve, the jump, a stop from 100) without falling, and the garage's bars rank them as the
// track does.
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/DriveRun.h"
#include "game/vehicle/BikeController.h"
#include "tests/game/race/RaceFixture.h"

namespace race_tests {
namespace {

constexpr int kBikes = 6;

std::filesystem::path Drive(const std::string& name) {
    return testing_support::TestData("vehicle") / "drives" / (name + ".json");
}

class RaceBikes : public RaceTest {
protected:
    // Rides race bike `index` through a drive script from a test-track spawn point.
    app::DriveReport Ride(int index, const std::string& spawn, const std::string& script) {
        TearDown();
        SetUp();
        EXPECT_TRUE(engine->LoadSceneNow("TestTrack"));
        // The track's controller takes the scene's first car as the player's: this bike.
        engine::Instantiate(engine::Resources::Load<engine::GameObject>("RaceBike" + std::to_string(index)),
                            engine::Vector3(0, 0.05f, -50), engine::Quaternion::identity);
        app::DriveScript s;
        std::string error;
        EXPECT_TRUE(app::LoadDriveScript(Drive(script).string(), s, error)) << error;
        app::DriveReport report;
        EXPECT_TRUE(app::DriveOnScene(*engine, spawn, s, report, error)) << error;
        return report;
    }
    // Centre of the circle through the ride's positions after `from` s (least squares, x-z plane).
    static engine::Vector3 CircleCentre(const app::DriveReport& r, float from) {
        // x^2 + z^2 + D x + E z + F = 0: normal equations of the three unknowns.
        double a[3][4] = {};
        for (const app::DriveSample& s : r.samples) {
            if (s.t < from) continue;
            const double x = s.position.x, z = s.position.z, row[3] = {x, z, 1.0}, rhs = -(x * x + z * z);
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < 3; ++k) a[i][k] += row[i] * row[k];
                a[i][3] += row[i] * rhs;
            }
        }
        for (int i = 0; i < 3; ++i) {  // Gauss-Jordan
            for (int k = 0; k < 3; ++k) {
                if (k == i) continue;
                const double f = a[k][i] / a[i][i];
                for (int c = 0; c < 4; ++c) a[k][c] -= f * a[i][c];
            }
        }
        return engine::Vector3(static_cast<float>(-0.5 * a[0][3] / a[0][0]), 0.0f, static_cast<float>(-0.5 * a[1][3] / a[1][1]));
    }
    // Metres from 100 km/h to a standstill in the braking run.
    static float StoppingDistance(const app::DriveReport& r) {
        const app::DriveSample* from = nullptr;
        for (const app::DriveSample& s : r.samples) {
            if (s.t >= 4.4f && !from && s.speedKmh <= 100.0f) from = &s;
            if (from && s.speedKmh < 1.0f) return s.position.z - from->position.z;
        }
        return 1e9f;
    }
};

TEST_F(RaceBikes, EveryBikeRidesTheStuntBikesRunsUpright) {
    for (int i = 0; i < kBikes; ++i) {
        SCOPED_TRACE("RaceBike" + std::to_string(i));
        const app::DriveReport pull = Ride(i, "Straight", "accelerate");
        ASSERT_TRUE(pull.timeTo100Kmh.has_value());
        EXPECT_LT(*pull.timeTo100Kmh, 6.0f);
        EXPECT_LT(std::fabs(pull.finalPosition.x), 2.5f) << "stays in its lane";
        EXPECT_EQ(pull.upsets, 0);

        // The stunt bike's steering for its 30 m curve at 60 km/h: a sharper or lazier bike turns a
        // tighter or wider circle, but a steady one, leaning into it.
        const app::DriveReport curve = Ride(i, "Curve", "curve");
        const engine::Vector3 centre = CircleCentre(curve, 10.0f);
        float nearest = 1e9f, farthest = 0.0f, lean = 1e9f;
        for (const app::DriveSample& s : curve.samples) {
            if (s.t < 10.0f) continue;
            const float r = std::hypot(s.position.x - centre.x, s.position.z - centre.z);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            lean = std::min(lean, std::fabs(s.leanDeg));
        }
        EXPECT_GT(nearest, 18.0f);
        EXPECT_LT(farthest, 45.0f);
        EXPECT_LT(farthest - nearest, 3.0f) << "a steady circle";
        EXPECT_GT(lean, 15.0f);
        EXPECT_EQ(curve.upsets, 0);

        const app::DriveReport jump = Ride(i, "Ramp", "jump");
        EXPECT_GT(jump.airtimeS, 0.4f);
        EXPECT_GT(jump.finalPosition.z, 200.0f) << "lands and rides on";
        EXPECT_EQ(jump.upsets, 0);

        const app::DriveReport stop = Ride(i, "Straight", "brake");
        EXPECT_LT(StoppingDistance(stop), 55.0f);
        EXPECT_EQ(stop.upsets, 0);
    }
}

TEST_F(RaceBikes, GarageBarsRankTheBikesAsTheTrackDoes) {
    std::ifstream in(GameContent() / "race" / "BikeList.json");
    const auto list = nlohmann::json::parse(in)["bikes"];
    ASSERT_EQ(list.size(), static_cast<size_t>(kBikes));
    float top[kBikes], stop[kBikes], radius[kBikes], pull[kBikes];
    for (int i = 0; i < kBikes; ++i) {
        EXPECT_EQ(list[i]["template"], "RaceBike" + std::to_string(i));
        top[i] = Ride(i, "Straight", "top_speed").maxSpeedKmh;
        pull[i] = Ride(i, "Straight", "accelerate").timeTo100Kmh.value_or(1e9f);
        stop[i] = StoppingDistance(Ride(i, "Straight", "brake"));
        const app::DriveReport curve = Ride(i, "Curve", "curve");
        const engine::Vector3 c = CircleCentre(curve, 10.0f);
        radius[i] = std::hypot(curve.finalPosition.x - c.x, curve.finalPosition.z - c.z);
    }
    // Wherever two bars differ clearly, the bike with the longer one is the faster (pulls away
    // quicker, stops shorter, turns tighter).
    for (int a = 0; a < kBikes; ++a) {
        for (int b = 0; b < kBikes; ++b) {
            SCOPED_TRACE(std::to_string(a) + " against " + std::to_string(b));
            if (list[a]["bars"]["top_speed"].get<float>() > list[b]["bars"]["top_speed"].get<float>() + 0.15f) {
                EXPECT_GT(top[a], top[b]);
            }
            if (list[a]["bars"]["acceleration"].get<float>() > list[b]["bars"]["acceleration"].get<float>() + 0.15f) {
                EXPECT_LT(pull[a], pull[b]) << "to 100 km/h sooner";
            }
            if (list[a]["bars"]["braking"].get<float>() > list[b]["bars"]["braking"].get<float>() + 0.15f) {
                EXPECT_LT(stop[a], stop[b]);
            }
            if (list[a]["bars"]["handling"].get<float>() > list[b]["bars"]["handling"].get<float>() + 0.15f) {
                EXPECT_LT(radius[a], radius[b]) << "the same steering turns it tighter";
            }
        }
    }
}

}  // namespace
}  // namespace race_tests

// Skid marks laid by the game's bike on the test track's asphalt through the headless runner: a
// hard stop under the anti-lock draws one long mark that outlasts the stop, and steady riding
// draws none.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/DriveRun.h"
#include "game/effects/CarVFX.h"
#include "game/vehicle/GameController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace effects_tests {
namespace {

using engine::TrailRenderer;

// Length of a mark's drawn strip, in metres along the ground.
float StripLength(const TrailRenderer& mark) {
    float length = 0.0f;
    for (int i = 1; i < mark.positionCount(); ++i) length += (mark.GetPosition(i) - mark.GetPosition(i - 1)).magnitude();
    return length;
}

class TrackSkidMarks : public vehicle_tests::VehicleTest {
protected:
    struct Ride {
        app::DriveReport report;
        game::CarVFX* vfx = nullptr;
        int marksStartedAfter = 0;  // marks a wheel took up after `quietFrom`
    };

    Ride RideOn(const std::string& script, const std::string& spawn, float quietFrom = 1e9f) {
        EXPECT_TRUE(engine->LoadSceneNow("TestTrack"));
        app::DriveScript s;
        std::string error;
        EXPECT_TRUE(app::LoadDriveScript(vehicle_tests::Drive(script).string(), s, error)) << error;
        Ride ride;
        std::map<const game::Wheel*, const TrailRenderer*> laying;
        EXPECT_TRUE(app::DriveOnScene(*engine, spawn, s, ride.report, error, [&](int step, int) {
            if (!ride.vfx) ride.vfx = game::GameController::Instance()->PlayerCar1()->GetComponentInChildren<game::CarVFX>();
            for (const auto& [wheel, mark] : ride.vfx->ActiveTrails()) {
                if (mark && laying[wheel] != mark.get() && step * 0.02f >= quietFrom) ++ride.marksStartedAfter;
                laying[wheel] = mark.get();
            }
        })) << error;
        EXPECT_NE(ride.vfx, nullptr);
        return ride;
    }
};

TEST_F(TrackSkidMarks, AHardStopOnAsphaltLeavesOneLongMarkThatOutlastsTheStop) {
    // Full throttle to 100 km/h, then the brake held to a stop and into reverse (brake.json).
    const Ride ride = RideOn("brake", "Straight");
    ASSERT_GT(ride.report.maxSpeedKmh, 100.0f);
    float longest = 0.0f;
    const TrailRenderer* mark = nullptr;
    for (const auto& m : ride.vfx->AllTrails()) {
        if (m && StripLength(*m) > longest) longest = StripLength(*m), mark = m.get();
    }
    ASSERT_NE(mark, nullptr) << "no mark at all";
    // From 100 km/h the bike stops in about 35 m; the anti-lock's release cycles must not break
    // the front tyre's mark into dashes.
    EXPECT_GT(longest, 25.0f);
    EXPECT_TRUE(mark->gameObject().activeInHierarchy()) << "still on the road two seconds after the stop";
    EXPECT_GE(mark->WidthAt(0.0f), 0.15f) << "wide enough to read from the chase view";
    for (int i = 0; i < mark->positionCount(); ++i) EXPECT_NEAR(mark->GetPosition(i).y, 0.05f, 0.03f) << "on the asphalt";
}

TEST_F(TrackSkidMarks, SteadyRidingRoundTheCurveLeavesNoMark) {
    // The launch may chirp the rear tyre; from two seconds on the ride is all grip.
    const Ride ride = RideOn("curve", "Curve", 2.0f);
    EXPECT_EQ(ride.marksStartedAfter, 0);
}

}  // namespace
}  // namespace effects_tests

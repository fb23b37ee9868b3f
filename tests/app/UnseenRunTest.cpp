// A run nobody watches leaves out the work that only feeds the picture and the sound. What it
// simulates must not change with that: the same rides report the same, seen or unseen.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/DriveRun.h"
#include "engine/core/Core.h"
#include "game/common/Presentation.h"
#include "tests/support/EngineFixture.h"

namespace {

class SeenOrUnseen : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return engine::DefaultContentDir(); }
    void TearDown() override {
        EngineTest::TearDown();
        game::Presentation::SetSeen(true);
        game::Presentation::SetHeard(true);
    }

    // The report of a fresh ride, as a headless run makes it with a picture and sound or without.
    std::string Ride(const std::string& spawn, const std::string& script, bool seen) {
        TearDown();
        SetUp();
        app::SetPresentation(seen, seen);
        EXPECT_TRUE(engine->LoadSceneNow("TestTrack"));
        app::DriveScript s;
        std::string error;
        const auto file = testing_support::TestData("vehicle") / "drives" / (script + ".json");
        EXPECT_TRUE(app::LoadDriveScript(file.string(), s, error)) << error;
        app::DriveReport report;
        EXPECT_TRUE(app::DriveOnScene(*engine, spawn, s, report, error)) << error;
        return app::ReportJson(report);
    }
};

// Crashes hand the rider to its ragdoll and back, a jump flies the camera over the ramp, a
// slalom leans and scrubs the tyres.
TEST_F(SeenOrUnseen, RidesReportTheSame) {
    const struct {
        const char* spawn;
        const char* script;
    } cases[] = {{"UnderRamp", "crash_30"}, {"DeckWall", "crash_10"}, {"Ramp", "jump"}, {"Straight", "slalom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spawn) + " " + c.script);
        const std::string seen = Ride(c.spawn, c.script, true);
        EXPECT_EQ(Ride(c.spawn, c.script, false), seen);
    }
}

}  // namespace

// Drive scripts that must not run away: a bounded length, content-reader errors with their line,
// steps walked with a cursor, and a ride a stop signal ends.
#include <gtest/gtest.h>

#include <csignal>

#include "app/DriveRun.h"
#include "engine/core/Core.h"
#include "engine/core/StopSignals.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each text must be refused with a message that starts with the file name and states the problem.
TEST(DriveScriptLimits, RefuseWithTheFileAndTheProblem) {
    // The limits are probed from several sides: 601 is just past the longest ride of 600 s, and
    // steps are counted from 0, so the 700 s one is step 1. 1e400 exceeds the largest double,
    // about 1.8e308, and starts in column 8 of the second line, hence 2:8.
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {R"({"steps": [{"t": 0}], "end": 1e6})", "\"end\" must be from 0 to 600"},
        {R"({"steps": [{"t": 0}], "end": 601})", "a ride lasts at most 600 s"},
        {R"({"steps": [{"t": 0}, {"t": 700}]})", "step 1: \"t\" must be from 0 to 600"},
        {"{\"steps\": [{\"t\": 0},\n {\"t\": 1e400}]}", "not valid JSON (2:8: number 1e400 is too large)"},
        {"{\"steps\": [{\"t\": 0,\n \"t\": 1}]}", "not valid JSON (2: duplicate key \"t\""},
        {"{\"steps\": [" + std::string(1000, '[') + "]}", "nesting deeper than"},
        {R"({"steps": [{"t": 0}], ")" + std::string(100000, 'x') + R"(": 1})", "(100000 bytes)"},
    };
    for (const auto& c : cases) {
        app::DriveScript s;
        std::string error;
        EXPECT_FALSE(app::ParseDriveScript(c.text, "ride.json", s, error)) << c.problem;
        EXPECT_EQ(error.rfind("ride.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // Matters for the last case: a key of 100000 bytes is reported by its length and not
        // quoted in full.
        EXPECT_LT(error.size(), 500u);
    }
}

// /dev/zero never reaches an end, so reading it whole would not finish; the refusal has to come
// from the kind of file.
TEST(DriveScriptLimits, ReadsOnlyARegularFile) {
    app::DriveScript s;
    std::string error;
    EXPECT_FALSE(app::LoadDriveScript("/dev/zero", s, error));
    EXPECT_NE(error.find("/dev/zero: cannot be read: it is a character device"), std::string::npos) << error;
}

// Loads the real TestTrack scene before each test, from the default content folder.
class DriveOnTrack : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return engine::DefaultContentDir(); }
    void SetUp() override {
        // The base set-up comes first because the scene is loaded through its engine.
        EngineTest::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    }
    static game::ScriptedCarControl* Driver() {
        return game::GameController::Instance()->PlayerCar1()->GetComponent<game::ScriptedCarControl>();
    }
};

// Many steps close together, some at the same time: each physics step drives with the last step
// whose time has come, as a scan of the whole list would find.
TEST_F(DriveOnTrack, EachPhysicsStepTakesTheLatestStepThatHasBegun) {
    app::DriveScript script;
    for (int k = 0; k < 3000; ++k) {
        app::DriveStep step;
        // Integer division gives 0, 0, 1, 1, so the times run 0, 0, 0.013, 0.013 up to 19.487 s,
        // far past the end of the ride.
        step.t = static_cast<float>(k / 2) * 0.013f;  // pairs share a time; the second counts
        step.throttle = static_cast<float>(k % 7) / 7.0f;
        // The sign tells the pair apart: a ride that took the first of two simultaneous steps
        // would steer -0.5.
        step.steer = k % 2 == 0 ? -0.5f : 0.5f;
        script.steps.push_back(step);
    }
    script.end = 2.0f;
    const float dt = engine::Time::fixedDeltaTime();
    int checked = 0;
    app::DriveReport report;
    std::string error;
    ASSERT_TRUE(app::DriveOnScene(*engine, "Straight", script, report, error, [&](int i, int) {
        const float t = static_cast<float>(i) * dt;
        const app::DriveStep* expected = nullptr;
        for (const auto& s : script.steps) {
            // No break: the list is in time order, so the last match is the latest step. The
            // margin absorbs rounding where both products mean the same time, such as 13 * 0.02
            // and 20 * 0.013.
            if (s.t <= t + 1e-6f) expected = &s;
        }
        ASSERT_NE(expected, nullptr);
        EXPECT_FLOAT_EQ(Driver()->controls.throttle, expected->throttle) << "step " << i;
        EXPECT_FLOAT_EQ(Driver()->controls.steer, expected->steer) << "step " << i;
        ++checked;
    })) << error;
    // Shows that the callback really ran for each step: 2 s at 0.02 s.
    EXPECT_EQ(checked, 100);
}

TEST_F(DriveOnTrack, AStopSignalEndsTheRideEarlyWithoutAReport) {
    app::DriveScript script;
    script.steps.push_back({});
    script.steps[0].throttle = 1.0f;
    script.end = 600.0f;
    // Must come before the ride, as an unhandled SIGTERM would end the test process itself.
    engine::StopSignals::Install();
    app::DriveReport report;
    std::string error;
    const bool finished = app::DriveOnScene(*engine, "Straight", script, report, error, [](int i, int) {
        if (i == 50) std::raise(SIGTERM);
    });
    // Follows the ride directly, with no assertion between that could skip it.
    engine::StopSignals::Reset();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(report.interrupted);
    // Step 50 is still completed, so steps 0 to 50 give 51 samples, and 51 * 0.02 s is the 1.02 s
    // in the message.
    EXPECT_EQ(report.samples.size(), 51u);
    EXPECT_NE(error.find("the ride was stopped after 1.02 s of 600"), std::string::npos) << error;
}

}  // namespace

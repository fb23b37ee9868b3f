// The scripted runner's script: what it accepts, and the clear error (naming the file) and exit
// code 2 for what it does not.
#include "app/Cli.h"
#include "app/DriveRun.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

// Checks the drive script from text to finished run: parsing alone, then whole runs on a loaded
// scene, then the command-line flags that start them. The parser reports failure as a false result
// plus a message, while the runner turns the same problems into an exit code and text on stderr.
// The run tests pass the script by path in the options and load TestTrack before they call the
// runner.
TEST(DriveScript, ReadsStepsAndDefaults) {
    app::DriveScript s;
    std::string error;
    ASSERT_TRUE(app::ParseDriveScript(
        R"({"steps": [{"t": 0, "throttle": 1}, {"t": 2.5, "brake": 0.5, "steer": -1, "pitch": 0.5, "boost": true,
            "handbrake": true}, {"t": 3, "cruise_kmh": 60}], "end": 10})",
        "s.json", s, error))
        << error;
    // Stops the test on a wrong count, because the lines below index steps 0 to 2.
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_FLOAT_EQ(s.steps[0].throttle, 1);
    EXPECT_FLOAT_EQ(s.steps[0].brake, 0);
    EXPECT_FALSE(s.steps[0].boost);
    EXPECT_FLOAT_EQ(s.steps[1].steer, -1);
    EXPECT_TRUE(s.steps[1].handbrake);
    ASSERT_TRUE(s.steps[2].cruiseKmh.has_value());
    EXPECT_FLOAT_EQ(*s.steps[2].cruiseKmh, 60);
    EXPECT_FLOAT_EQ(s.end, 10);
    // Parses into the script that still holds the first result, so the old end of 10 must give way
    // to 4, and no "end" key is needed.
    ASSERT_TRUE(app::ParseDriveScript(R"({"steps": [{"t": 0}, {"t": 4}]})", "s.json", s, error));
    EXPECT_FLOAT_EQ(s.end, 4);  // the last step's time
}

TEST(DriveScript, RejectsWithTheFileAndTheProblem) {
    // Each text breaks one rule and is paired with a fragment of the message it must cause. Steps
    // are counted from 0 in messages, so the first step without a time is "step 0".
    const struct { const char* text; const char* problem; } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"steps": []})", "non-empty list"},
        {R"({"steps": [{"t": 0}], "speed": 3})", "unknown key \"speed\""},
        {R"({"steps": [{"throttle": 1}]})", "step 0 has no time"},
        {R"({"steps": [{"t": 0, "throttle": 2}]})", "\"throttle\" must be from 0 to 1"},
        {R"({"steps": [{"t": 0, "steer": "left"}]})", "\"steer\" must be a number"},
        {R"({"steps": [{"t": 0, "boost": 1}]})", "\"boost\" must be true or false"},
        {R"({"steps": [{"t": 0, "nitro": true}]})", "unknown key \"nitro\""},
        {R"({"steps": [{"t": 2}, {"t": 1}]})", "before the previous step"},
        {R"({"steps": [{"t": 5}], "end": 3})", "\"end\" is before the last step"},
    };
    for (const auto& c : cases) {
        // A fresh script and message for each case, so text left by the previous one cannot
        // satisfy the checks.
        app::DriveScript s;
        std::string error;
        EXPECT_FALSE(app::ParseDriveScript(c.text, "bad.json", s, error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the file name.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

class DriveRunTest : public VehicleTest {};

TEST_F(DriveRunTest, BadScriptExitsWithTwo) {
    testing_support::ScratchDir dir("drive");
    // Well-formed JSON with a throttle of 7, outside 0 to 1, so it is the range check that refuses
    // it.
    const auto file = dir.Write("broken.json", R"({"steps": [{"t": 0, "throttle": 7}]})");
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    app::CliOptions o;
    o.headless = true;
    o.drive = file.string();
    // Only one stderr capture can be open at a time: reading the captured text closes this one
    // before the next begins below.
    testing::internal::CaptureStderr();
    const int code = app::RunDrive(*engine, o);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find("\"throttle\""), std::string::npos) << err;
    // This file is never written. The exit code is 2 here as well, so only the message tells an
    // unreadable script from a bad one.
    o.drive = (dir.path() / "missing.json").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunDrive(*engine, o), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
}

TEST_F(DriveRunTest, WritesTheReportKeys) {
    testing_support::ScratchDir dir("drive");
    ASSERT_TRUE(engine->LoadSceneNow("TestTrack"));
    app::CliOptions o;
    o.headless = true;
    o.drive = Drive("surface").string();
    o.spawn = "Straight";
    o.report = (dir.path() / "report.json").string();
    // Stops here on failure, since the report is opened and parsed next.
    ASSERT_EQ(app::RunDrive(*engine, o), 0);
    std::ifstream in(o.report);
    const auto j = nlohmann::json::parse(in);
    for (const char* key : {"max_speed_kmh", "time_to_100_kmh", "distance_m", "max_lean_deg", "airtime_s", "upsets",
                            "final_position", "final_speed_kmh", "final_gear", "resets"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    // A key holding null still counts as present in the loop above, so this line settles which
    // types the value may have.
    EXPECT_TRUE(j["time_to_100_kmh"].is_null() || j["time_to_100_kmh"].is_number());
    EXPECT_EQ(j["final_position"].size(), 3u);
    EXPECT_GT(j["distance_m"].get<double>(), 20.0);
}

TEST(DriveFlags, NeedEachOther) {
    // The full set is accepted; the others fail because --drive lacks --headless, or because
    // --spawn or --report comes without --drive.
    const struct { std::vector<std::string> args; bool ok; } cases[] = {
        {{"--headless", "--drive", "a.json", "--spawn", "Ramp", "--report", "r.json"}, true},
        {{"--drive", "a.json"}, false},
        {{"--headless", "--spawn", "Ramp"}, false},
        {{"--headless", "--report", "r.json"}, false},
    };
    for (const auto& c : cases) {
        app::CliOptions o;
        EXPECT_EQ(app::ParseCommandLine(c.args, o).ok, c.ok) << c.args.size();
    }
}

}  // namespace
}  // namespace vehicle_tests

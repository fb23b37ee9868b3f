// Races from the command line: the race flags, and headless autopilot races of the real binary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "tests/app/ExeSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using testing_support::ScratchDir;

// Each case pairs arguments with text that must appear somewhere in the error. An empty text means
// the command line must be accepted.
TEST(RaceFlags, LevelsAutopilotAndReportsAreChecked) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--headless", "--level", "19", "--autopilot", "--report", "r.json"}, ""},
        {{"--level", "0"}, ""},
        {{"--level", "4", "--autopilot"}, ""},
        {{"--level", "20"}, "--level needs a level from 0 to 19"},
        {{"--level", "-1"}, "--level needs a level from 0 to 19"},
        {{"--level", "x"}, "--level needs a level from 0 to 19"},
        {{"--autopilot"}, "--autopilot needs --level"},
        {{"--level", "2", "--scene", "MainMenu"}, "no --drive or --scene"},
        {{"--level", "2", "--autopilot", "--report", "r.json"}, "--report needs --drive, or --autopilot with --headless"},
        {{"--headless", "--report", "r.json"}, "--report needs --drive"},
        {{"--headless", "--level", "3", "--autopilot", "--all-finish"}, ""},
        {{"--level", "3", "--autopilot", "--all-finish"}, "--all-finish needs --autopilot and --headless"},
        {{"--headless", "--level", "3", "--all-finish"}, "--all-finish needs --autopilot and --headless"},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so a flag parsed earlier cannot satisfy a later case.
        app::CliOptions o;
        const auto r = app::ParseCommandLine(c.args, o);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(r.ok, std::string(c.error).empty()) << line << r.error;
        if (!r.ok) {
            // Only a part has to match, so the parser may put more words around it.
            EXPECT_NE(r.error.find(c.error), std::string::npos) << line << r.error;
        }
    }
    app::CliOptions o;
    ASSERT_TRUE(app::ParseCommandLine({"--level", "7", "--autopilot"}, o).ok);
    EXPECT_EQ(o.level, 7);
    EXPECT_TRUE(o.autopilot);
}

// Two runs of the binary share one home and one seed. The second run would also differ if the
// first had left anything behind there that a race reads.
TEST(HeadlessRace, SameSeedSameReportAndThePlayersSettingsUntouched) {
    ScratchDir home("race-home");
    ScratchDir out("race-out");
    // The player's own store, which a --level run must neither read nor write.
    const auto prefs = home.Write("skyramp/prefs.json", R"({"Coins": 777, "SelectedLevel": 3})");
    const auto a = out.path() / "a.json", b = out.path() / "b.json";
    // Ends in a space because the quoted report path is appended straight to it.
    const std::string race = "--headless --level 1 --seed 5 --autopilot --report ";
    app_tests::RunResult first = app_tests::RunSkyramp(race + "'" + a.string() + "'", home.path());
    ASSERT_EQ(first.code, 0) << first.output;
    app_tests::RunResult second = app_tests::RunSkyramp(race + "'" + b.string() + "'", home.path());
    ASSERT_EQ(second.code, 0) << second.output;
    // The whole text is compared, so a value that varies from run to run, such as a clock time,
    // must stay out of the report.
    EXPECT_EQ(app_tests::ReadFile(a), app_tests::ReadFile(b));
    // An exact match: even the same values saved in another layout would fail.
    EXPECT_EQ(app_tests::ReadFile(prefs), R"({"Coins": 777, "SelectedLevel": 3})");

    const auto report = nlohmann::json::parse(app_tests::ReadFile(a));
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["seed"], 5);
    // Reading the player's store would give 777 here.
    EXPECT_EQ(report["coins_before"], 0) << "a scratch store starts empty";
    const std::string result = report["result"];
    // The outcome of the seed is left open, so a change in riding that turns a win into a loss
    // does not break the test.
    EXPECT_TRUE(result == "win" || result == "loss" || result == "fall" || result == "timeout") << result;
    // An ASSERT, because riders[0] is read next.
    ASSERT_EQ(report["riders"].size(), 2u) << "level 1 races one opponent";
    EXPECT_EQ(report["riders"][0]["rider"], "player");
    // Holds for any result: a rider stuck near the start fails the test even if the race ended
    // properly.
    for (const auto& rider : report["riders"]) EXPECT_GT(rider["distance_m"].get<double>(), 100.0) << rider.dump();
    // The balance started at 0, so after a win it must equal the score alone.
    if (result == "win") {
        EXPECT_EQ(report["finish_order"][0]["rider"], "player");
        EXPECT_EQ(report["coins_after"].get<int>(), report["score"].get<int>());
    }

    // The directory does not exist, so the report cannot be opened for writing. One second of
    // racing is enough to reach that failure.
    app_tests::RunResult unwritable = app_tests::RunSkyramp("--headless --level 0 --seconds 1 --autopilot --report /no/such/dir/r.json", home.path());
    EXPECT_EQ(unwritable.code, 2) << unwritable.output;
    EXPECT_NE(unwritable.output.find("--report /no/such/dir/r.json: cannot be written"), std::string::npos);
}

}  // namespace

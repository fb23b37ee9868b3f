// The skyramp executable: its flags, and whole runs of the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/Cli.h"
#include "tests/app/ExeSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::CliOptions;
using app::ParseCommandLine;
using app_tests::RunSkyramp;
using testing_support::ScratchDir;

// One command line and its expected outcome; errorFragment is read only when ok is false.
struct FlagCase {
    std::vector<std::string> args;
    bool ok;
    std::string errorFragment;
};

class Flags : public ::testing::TestWithParam<FlagCase> {};

// Runs once per row of the table below. A refused command line must name the culprit, but only a
// fragment is compared, so the rest of the message can be reworded freely.
TEST_P(Flags, ParseOrNameTheFlagThatIsWrong) {
    const FlagCase& c = GetParam();
    CliOptions o;
    const auto r = ParseCommandLine(c.args, o);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
}

// Rows worth keeping apart: "--frames" at the end has no value at all, while "--telemetry=" has an
// empty one and gets its own message. "nan" is text that common number parsers accept, so it needs
// an explicit refusal, and 99999999999 is beyond 4294967295, the largest unsigned 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Table, Flags,
    ::testing::Values(FlagCase{{"--headless", "--scene", "MainMenu", "--frames", "100"}, true, ""},
                      FlagCase{{"--frames=5", "--seconds", "2.5", "--seed", "42", "--log-level", "debug"}, true, ""},
                      FlagCase{{"--frames", "x"}, false, "--frames"},
                      FlagCase{{"--frames", "-3"}, false, "--frames"},
                      FlagCase{{"--frames"}, false, "--frames needs a value"},
                      FlagCase{{"--seconds", "nan"}, false, "--seconds"},
                      FlagCase{{"--seed", "99999999999"}, false, "--seed"},
                      FlagCase{{"--log-level", "loud"}, false, "--log-level"},
                      FlagCase{{"--headless=yes"}, false, "takes no value"},
                      FlagCase{{"--fly"}, false, "unknown flag '--fly'"},
                      FlagCase{{"scene"}, false, "unknown flag 'scene'"},
                      FlagCase{{"--audio-out"}, false, "--audio-out needs a value"},
                      FlagCase{{"--telemetry="}, false, "--telemetry needs a file name"},
                      FlagCase{{"--size", "2400x1080"}, true, ""},
                      FlagCase{{"--size", "1920"}, false, "--size"},
                      FlagCase{{"--size", "0x720"}, false, "--size"},
                      FlagCase{{"--size", "1280x720x3"}, false, "--size"},
                      FlagCase{{"--size", "99999x720"}, false, "--size"}));

// The numbers all differ, so a value stored in the wrong option shows up. Parsing is asserted
// first, since after a failure the comparisons would say nothing useful.
TEST(FlagValues, LandInTheOptions) {
    CliOptions o;
    ASSERT_TRUE(ParseCommandLine({"--scene", "4", "--headless", "--frames", "7", "--seconds", "1.5", "--seed", "9",
                                  "--content", "/tmp/c", "--size", "2400x1080"},
                                 o)
                    .ok);
    // The scene stays text even when it looks like a number.
    EXPECT_EQ(o.scene, "4");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 7);
    EXPECT_DOUBLE_EQ(o.seconds, 1.5);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.contentDir, "/tmp/c");
    EXPECT_EQ(o.width, 2400);
    EXPECT_EQ(o.height, 1080);
}

// Fixes the exit codes that scripts can rely on: 0 for a finished run, 2 for a command line that
// cannot be carried out, 1 for a failure of the run itself. The scratch folder becomes
// XDG_DATA_HOME, so the user's own stored data is neither read nor changed.
TEST(Executable, RunsHeadlessAndRejectsBadFlags) {
    ScratchDir home("exe-home");
    auto ok = RunSkyramp("--headless --scene MainMenu --frames 100", home.path());
    EXPECT_EQ(ok.code, 0) << ok.output;
    auto bad = RunSkyramp("--frames x", home.path());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("--frames"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("usage:"), std::string::npos) << bad.output;
    // The flag itself is well formed here; only looking up the scene can fail, and that still
    // counts as a command line error.
    auto noScene = RunSkyramp("--headless --scene Moon --frames 1", home.path());
    EXPECT_EQ(noScene.code, 2);
    EXPECT_NE(noScene.output.find("no scene 'Moon'"), std::string::npos) << noScene.output;
    // A window where SDL finds no display (only a driver that shows nothing) is an error, not an
    // invisible game.
    auto noDisplay = RunSkyramp("--frames 1", home.path(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
    // Both display variables are removed for this run, so the result is the same on a desktop and
    // on a build machine. The code is 1, not 2, because the flags are right and the surroundings
    // are not.
    EXPECT_EQ(noDisplay.code, 1) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("no display to open a window on"), std::string::npos) << noDisplay.output;
    // The message must also offer the way out, which is to run without a window.
    EXPECT_NE(noDisplay.output.find("--headless"), std::string::npos) << noDisplay.output;
}

// Plays a recorded drive through the real binary and checks both output files against the length
// of the ride, then checks that output paths which cannot be opened are refused.
TEST(Executable, ARecordedDriveLeavesItsSoundAndItsTelemetry) {
    ScratchDir home("exe-home");
    ScratchDir out("exe-recording");
    const std::string drive = (testing_support::TestData("vehicle") / "drives" / "accelerate.json").string();
    const auto wav = out.path() / "ride.wav", csv = out.path() / "ride.csv";
    // The command goes through a shell, so each path stands in single quotes.
    auto r = RunSkyramp("--headless --scene TestTrack --drive '" + drive + "' --report '" + (out.path() / "r.json").string() +
                            "' --audio-out '" + wav.string() + "' --telemetry '" + csv.string() + "'",
                        home.path());
    // Without a good run the files may not exist, and file_size would throw instead of showing the
    // program's output.
    ASSERT_EQ(r.code, 0) << r.output;
    // 8 s of the ride (and the frame before it) in 48 kHz 16-bit stereo.
    const auto bytes = std::filesystem::file_size(wav);
    // 44 bytes are the plain WAV header. 48000 frames of 2 channels with 2 bytes each make 192000
    // bytes per second, so 8.02 s is 1539840 bytes of sound; the tolerance of 0.03 s allows for
    // one or two physics steps.
    EXPECT_NEAR(static_cast<double>(bytes - 44) / (48000.0 * 4.0), 8.02, 0.03);
    std::ifstream in(csv);
    std::string header, line;
    std::getline(in, header);
    // Searching backwards from position 0 makes this a prefix test: these columns must come first
    // and in this order, and more may follow.
    EXPECT_EQ(header.rfind("t,vehicle,speed_kmh,rpm,gear,throttle,brake,steer,", 0), 0u) << header;
    int rows = 0, lastGear = 0;
    while (std::getline(in, line)) {
        ++rows;
        // As many commas as the header means as many columns, which catches a row cut short or a
        // field written twice.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), std::count(header.begin(), header.end(), ',')) << line;
        std::stringstream cells(line);
        std::string cell;
        // Cells count from 0, so index 4 is the gear, after t, vehicle, speed_kmh and rpm.
        // lastGear is overwritten by each row and ends with the gear at the end of the ride.
        for (int i = 0; i <= 4 && std::getline(cells, cell, ','); ++i) {
            if (i == 4) lastGear = std::stoi(cell);
        }
    }
    // 8 s at 0.02 s per step is 400 rows, and the one before them makes 401, or 8.02 s, in
    // agreement with the sound.
    EXPECT_EQ(rows, 401) << "one row per physics step of the one bike";
    EXPECT_GE(lastGear, 3);

    // An output path in a folder that does not exist is treated like a bad flag, with code 2 and
    // the flag and path in the message.
    auto bad = RunSkyramp("--headless --scene TestTrack --frames 1 --audio-out /no/such/dir/x.wav", home.path());
    EXPECT_EQ(bad.code, 2) << bad.output;
    EXPECT_NE(bad.output.find("--audio-out /no/such/dir/x.wav"), std::string::npos) << bad.output;
    bad = RunSkyramp("--headless --scene TestTrack --frames 1 --telemetry /no/such/dir/x.csv", home.path());
    EXPECT_EQ(bad.code, 2) << bad.output;
    EXPECT_NE(bad.output.find("--telemetry /no/such/dir/x.csv: cannot be written"), std::string::npos) << bad.output;
}

// A misspelt field must stop the run, not be ignored, and the message must lead straight to it.
// The code is 1 because the command line is fine and the content is not.
TEST(Executable, ContentWithAMisspeltFieldFailsNamingFileLineAndField) {
    ScratchDir home("exe-home");
    ScratchDir content("exe-content");
    content.Write("build.json", R"({"scenes": [{"name": "Only", "path": "scenes/Only.json"}]})");
    // The line breaks matter: "txt" stands on the third line, which is what the check for
    // "Only.json:3:" relies on.
    content.Write("scenes/Only.json", "{\"objects\": [\n  {\"name\": \"Sign\",\n   \"components\": [{\"type\": \"Note\", \"txt\": \"hello\"}]}\n]}\n");
    auto r = RunSkyramp("--headless --frames 1 --content '" + content.path().string() + "'", home.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Only.json:3:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("unknown field 'txt'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("object 'Sign'"), std::string::npos) << r.output;
}

// Broken settings must not keep the game from starting, nor be lost: the run ends with 0 and the
// file survives under a new name.
TEST(Executable, CorruptStoredSettingsAreMovedAsideAndTheRunGoesOn) {
    ScratchDir home("exe-home");
    // Not valid JSON: the object is never closed and has stray commas.
    const auto prefs = home.Write("skyramp/prefs.json", "{\"Coins\": 12,,,");
    auto r = RunSkyramp("--headless --frames 10", home.path());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("prefs.json.corrupt-"), std::string::npos) << r.output;
    bool movedAside = false;
    // Looks on disk too, since the message alone would not prove the move. Only the start of the
    // name is compared because the rest is not fixed here.
    for (const auto& e : std::filesystem::directory_iterator(home.path() / "skyramp")) {
        if (e.path().filename().string().starts_with("prefs.json.corrupt-")) movedAside = true;
    }
    EXPECT_TRUE(movedAside);
}

}  // namespace

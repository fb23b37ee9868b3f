// The skyramp executable: its flags, and whole runs of the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "app/Cli.h"
#include "tests/app/ExeSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::CliOptions;
using app::ParseCommandLine;
using app_tests::RunSkyramp;
using testing_support::ScratchDir;

struct FlagCase {
    std::vector<std::string> args;
    bool ok;
    std::string errorFragment;
};

class Flags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Flags, ParseOrNameTheFlagThatIsWrong) {
    const FlagCase& c = GetParam();
    CliOptions o;
    const auto r = ParseCommandLine(c.args, o);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
    }
}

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
                      FlagCase{{"scene"}, false, "unknown flag 'scene'"}));

TEST(FlagValues, LandInTheOptions) {
    CliOptions o;
    ASSERT_TRUE(ParseCommandLine({"--scene", "4", "--headless", "--frames", "7", "--seconds", "1.5", "--seed", "9",
                                  "--content", "/tmp/c"},
                                 o)
                    .ok);
    EXPECT_EQ(o.scene, "4");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 7);
    EXPECT_DOUBLE_EQ(o.seconds, 1.5);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.contentDir, "/tmp/c");
}

TEST(Executable, RunsHeadlessAndRejectsBadFlags) {
    ScratchDir home("exe-home");
    auto ok = RunSkyramp("--headless --scene MainMenu --frames 100", home.path());
    EXPECT_EQ(ok.code, 0) << ok.output;
    auto bad = RunSkyramp("--frames x", home.path());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("--frames"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("usage:"), std::string::npos) << bad.output;
    auto noScene = RunSkyramp("--headless --scene Moon --frames 1", home.path());
    EXPECT_EQ(noScene.code, 2);
    EXPECT_NE(noScene.output.find("no scene 'Moon'"), std::string::npos) << noScene.output;
    // A window where SDL finds no display (only a driver that shows nothing) is an error, not an
    // invisible game.
    auto noDisplay = RunSkyramp("--frames 1", home.path(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(noDisplay.code, 1) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("no display to open a window on"), std::string::npos) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("--headless"), std::string::npos) << noDisplay.output;
}

TEST(Executable, ContentWithAMisspeltFieldFailsNamingFileLineAndField) {
    ScratchDir home("exe-home");
    ScratchDir content("exe-content");
    content.Write("build.json", R"({"scenes": [{"name": "Only", "path": "scenes/Only.json"}]})");
    content.Write("scenes/Only.json", "{\"objects\": [\n  {\"name\": \"Sign\",\n   \"components\": [{\"type\": \"Note\", \"txt\": \"hello\"}]}\n]}\n");
    auto r = RunSkyramp("--headless --frames 1 --content '" + content.path().string() + "'", home.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Only.json:3:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("unknown field 'txt'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("object 'Sign'"), std::string::npos) << r.output;
}

TEST(Executable, CorruptStoredSettingsAreMovedAsideAndTheRunGoesOn) {
    ScratchDir home("exe-home");
    const auto prefs = home.Write("skyramp/prefs.json", "{\"Coins\": 12,,,");
    auto r = RunSkyramp("--headless --frames 10", home.path());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("prefs.json.corrupt-"), std::string::npos) << r.output;
    bool movedAside = false;
    for (const auto& e : std::filesystem::directory_iterator(home.path() / "skyramp")) {
        if (e.path().filename().string().starts_with("prefs.json.corrupt-")) movedAside = true;
    }
    EXPECT_TRUE(movedAside);
}

}  // namespace

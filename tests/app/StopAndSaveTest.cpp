// Whole runs of the executable: stored settings reach the disk as they change, and every run ends
// promptly and cleanly, saving first, on SIGINT, SIGTERM and SIGHUP.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "tests/app/ExeSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using app_tests::ReadFile;
using app_tests::Skyramp;
using app_tests::WaitFor;
using testing_support::ScratchDir;

// One scene whose sound manager stores its first-run volumes a few frames in, as the splash
// screen does.
void WriteSoundContent(const ScratchDir& content) {
    // The runs below name no scene, so they rely on this single entry being the one that opens.
    content.Write("build.json", R"({"scenes": [{"name": "Only", "path": "scenes/Only.json"}]})");
    // The tween starts by itself and calls _Initialize when its 0.1 s are over. The volumes are
    // therefore stored by a running frame and not during loading, which is what the tests need to
    // see.
    content.Write("scenes/Only.json", R"({"objects": [{"name": "Sound", "components": [
        {"type": "SoundManager"},
        {"type": "TweenPlayer", "duration": 0.1, "playOnStart": true,
         "onComplete": [{"target": ".", "op": "_Initialize"}]}]}]})");
}

// A plain text search, because it is polled while the run is still going: json::parse would throw
// on incomplete text. The spacing must match what the program writes.
bool StoredFirstRun(const std::filesystem::path& prefs) {
    const std::string text = ReadFile(prefs);
    return text.find("\"FirstttV\": 1") != std::string::npos;
}

// The name serves twice: as the suffix of the test's name and as the word expected after "stopped
// by " in the output.
struct StopCase {
    int signal;
    const char* name;
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsARunAfterItsFrameWithTheSettingsOnDisk) {
    ScratchDir home("stop-home");
    ScratchDir content("stop-content");
    WriteSoundContent(content);
    const auto prefs = home.path() / "skyramp" / "prefs.json";
    const auto out = home.path() / "out.txt";
    // Far more frames than the test waits for, so an end in time is the signal's doing.
    Skyramp run({"--headless", "--frames", "100000000", "--content", content.path().string()}, home.path(), out);
    // Must hold before kill: a pid of 0 would signal the test's own process group, and -1 every
    // process it may signal.
    ASSERT_GT(run.pid(), 0);
    // Written at the end of the frame that changed it, long before the run would end.
    ASSERT_TRUE(WaitFor([&] { return StoredFirstRun(prefs) || run.Wait(0); })) << ReadFile(out);
    // The wait above also ends when the run exits early. Without a handler in place the signal's
    // default action would kill the process, and there would be no exit code to check.
    ASSERT_TRUE(run.Catches(GetParam().signal));

    ::kill(run.pid(), GetParam().signal);
    ASSERT_TRUE(run.Wait()) << "still running after " << GetParam().name;
    // True for a normal exit, as opposed to death by the signal itself.
    EXPECT_TRUE(run.exited()) << "status " << run.status();
    // The shell's convention: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143, SIGHUP is 1
    // and gives 129.
    EXPECT_EQ(run.exitCode(), 128 + GetParam().signal);
    EXPECT_NE(ReadFile(out).find(std::string("stopped by ") + GetParam().name), std::string::npos) << ReadFile(out);
    // Parsing the whole file also shows that the stop did not leave it half written.
    const auto stored = nlohmann::json::parse(ReadFile(prefs));
    EXPECT_EQ(stored["FirstttV"], 1);
    EXPECT_EQ(stored["Music"], 1.0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"},
                                           StopCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

// The ride is ten minutes of game time: the signal comes in its start or in the middle.
TEST(StopSignalOnADrive, EndsTheRideWithoutAReport) {
    ScratchDir home("stop-drive");
    const auto script = home.Write("long.json", R"({"steps": [{"t": 0, "throttle": 0.4}], "end": 600})");
    const auto report = home.path() / "report.json";
    const auto out = home.path() / "out.txt";
    Skyramp run({"--headless", "--scene", "TestTrack", "--drive", script.string(), "--report", report.string()},
                home.path(), out);
    // No stored setting marks the start here, so the handler's appearance is the cue. Wait(0) ends
    // the polling early if the run has already exited.
    ASSERT_TRUE(WaitFor([&] { return run.Catches(SIGTERM) || run.Wait(0); })) << ReadFile(out);
    ::kill(run.pid(), SIGTERM);
    ASSERT_TRUE(run.Wait()) << "the drive ran on after SIGTERM";
    EXPECT_EQ(run.exitCode(), 128 + SIGTERM) << ReadFile(out);
    EXPECT_NE(ReadFile(out).find("the ride was stopped"), std::string::npos) << ReadFile(out);
    // A ride cut short must not leave a file that could pass for a complete result.
    EXPECT_FALSE(std::filesystem::exists(report));
}

TEST(SettingsFile, AFifoInItsPlaceNeitherBlocksStartUpNorIsLost) {
    ScratchDir home("fifo-home");
    ScratchDir content("fifo-content");
    WriteSoundContent(content);
    const auto prefs = home.path() / "skyramp" / "prefs.json";
    // Nothing has run in this home yet, and mkfifo does not create parent directories.
    std::filesystem::create_directories(prefs.parent_path());
    // A plain open for reading on a FIFO blocks until some writer opens it, so a start-up that did
    // this would hang and fail the wait below.
    ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0);
    const auto out = home.path() / "out.txt";
    // The frames must outlast the 0.1 s tween, or no setting would be stored.
    Skyramp run({"--headless", "--frames", "30", "--content", content.path().string()}, home.path(), out);
    ASSERT_TRUE(run.Wait()) << "start-up blocked on the FIFO";
    EXPECT_EQ(run.exitCode(), 0) << ReadFile(out);
    EXPECT_NE(ReadFile(out).find("a FIFO, not a regular file"), std::string::npos) << ReadFile(out);
    EXPECT_TRUE(StoredFirstRun(prefs)) << "a fresh regular file replaces it";
    // The suffix after "corrupt-" is not fixed, so the directory is searched. The type is checked
    // too: the entry has to be the FIFO itself, moved aside, and not a regular file under that
    // name.
    bool fifoKept = false;
    for (const auto& e : std::filesystem::directory_iterator(prefs.parent_path())) {
        fifoKept = fifoKept || (e.path().filename().string().starts_with("prefs.json.corrupt-") && e.is_fifo());
    }
    EXPECT_TRUE(fifoKept);
}

}  // namespace

// A save killed at any moment leaves the old or the new file, never a broken or missing one.
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace engine::testing {
namespace {

using Prefs = PlayerPrefs;

// Big enough that writing and syncing the file takes a good share of each save.
constexpr int kKeys = 20000;

std::string Key(int i) { return "key" + std::to_string(i); }

// Content A holds ints, content B floats under the same keys, so a mix of both would show.
void Fill(bool contentB) {
    for (int i = 0; i < kKeys; ++i) {
        if (contentB) Prefs::SetFloat(Key(i), static_cast<float>(i) + 0.5f);
        else Prefs::SetInt(Key(i), i);
    }
}

[[noreturn]] void SaveForever(const std::filesystem::path& file) {
    Prefs::Open(file);
    for (bool b = true;; b = !b) {
        Fill(b);
        Prefs::Save();
    }
}

TEST_F(PrefsTest, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewFile) {
    const auto file = File();
    Prefs::Open(file);
    Fill(true);
    Prefs::Save();
    const std::string contentB = ReadText(file);
    Fill(false);
    Prefs::Save();
    const std::string contentA = ReadText(file);
    Prefs::ResetInMemory();
    ASSERT_NE(contentA, contentB);

    auto tmp = file;
    tmp += ".tmp";
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    // The child loads the file (about 12 ms here), then each save takes about 10 ms: this range lands
    // kills in the load, in the middle of writes and between saves.
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    int seenA = 0;
    int seenB = 0;
    int killedMidWrite = 0;
    constexpr int kIterations = 70;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        std::filesystem::remove(tmp);  // so a tmp file after the kill means this child was mid-write
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) SaveForever(file);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

        ASSERT_TRUE(std::filesystem::exists(file)) << "iteration " << iteration << ", seed " << seed;
        const std::string now = ReadText(file);
        ASSERT_TRUE(now == contentA || now == contentB)
            << "iteration " << iteration << ", seed " << seed << ": file of " << now.size() << " bytes is neither";
        seenA += now == contentA ? 1 : 0;
        seenB += now == contentB ? 1 : 0;
        killedMidWrite += std::filesystem::exists(tmp) ? 1 : 0;
    }
    RecordProperty("KilledMidWrite", killedMidWrite);
    RecordProperty("LeftA", seenA);
    RecordProperty("LeftB", seenB);
    // Without kills inside a write the test would prove nothing.
    EXPECT_GT(killedMidWrite, 0) << "A " << seenA << ", B " << seenB;
    EXPECT_GT(seenB, 0) << "the child never finished a save";

    // The file left behind loads cleanly despite the leftover temporary file.
    LogCapture log;
    Prefs::Open(file);
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_TRUE(Prefs::HasKey(Key(kKeys - 1)));
}

}  // namespace
}  // namespace engine::testing

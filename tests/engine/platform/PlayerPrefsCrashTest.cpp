// A save killed at any moment leaves the old or the new file, never a broken or missing one; a
// change is on disk by the end of its frame, so a kill right after it keeps it.
#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PrefsAutosave.h"
#include "engine/platform/PrefsFile.h"
#include "tests/engine/platform/PrefsTestSupport.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Saves B, A, B, ... until killed, telling the parent through `starting` as each save begins.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int starting) {
    Prefs::Open(file);
    const char byte = 1;
    for (bool b = true;; b = !b) {
        Fill(b);
        if (::write(starting, &byte, 1) != 1) ::_exit(3);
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
    auto started = std::chrono::steady_clock::now();
    Prefs::Save();
    const auto saveTime = std::chrono::steady_clock::now() - started;
    const std::string contentA = ReadText(file);
    Prefs::ResetInMemory();
    ASSERT_NE(contentA, contentB);
    // A save formats the table, then writes the file: how long the writing part takes here.
    std::string reason;
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(prefs_file::WriteAtomically(file, contentA, reason)) << reason;
    const auto writeTime = std::chrono::steady_clock::now() - started;

    auto tmp = file;
    tmp += ".tmp";
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    // Kills are timed from the start of the child's first or second save, so they mean the same
    // whatever the build and the machine's load make a save cost. Odd iterations kill anywhere
    // within one and a half saves. Even ones aim at the writing part: the child's first save
    // turns A into B, so a kill that finds B came late and one that finds A and no temporary file
    // came early, and the aim moves by half a write each time. Every eighth child is killed
    // without waiting, in its start or its load.
    using std::chrono::duration_cast, std::chrono::microseconds;
    const long saveMicros = std::max<long>(duration_cast<microseconds>(saveTime).count(), 100);
    const long writeMicros = std::clamp<long>(duration_cast<microseconds>(writeTime).count(), 20, saveMicros);
    long aim = saveMicros - writeMicros / 2;
    std::uniform_int_distribution<long> anywhere(0, saveMicros * 3 / 2);
    std::uniform_int_distribution<long> jitter(-writeMicros / 2, writeMicros / 2);
    std::uniform_int_distribution<int> savesToWait(1, 2);
    int seenA = 0;
    int seenB = 0;
    int killedMidWrite = 0;
    constexpr int kIterations = 70;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const bool aimed = iteration % 2 == 0;
        if (aimed) {
            ASSERT_TRUE(prefs_file::WriteAtomically(file, contentA, reason)) << reason;
        }
        std::filesystem::remove(tmp);  // so a tmp file after the kill means this child was mid-write
        int starting[2];
        ASSERT_EQ(::pipe(starting), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::close(starting[0]);
            SaveForever(file, starting[1]);
        }
        ::close(starting[1]);
        const int saves = iteration % 8 == 7 ? 0 : (aimed ? 1 : savesToWait(random));
        for (int i = 0; i < saves; ++i) {
            char byte = 0;
            ASSERT_EQ(::read(starting[0], &byte, 1), 1) << "the child died before its save";
        }
        const long delay = aimed ? std::max(0L, aim + jitter(random)) : anywhere(random);
        std::this_thread::sleep_for(microseconds(delay));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(starting[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

        ASSERT_TRUE(std::filesystem::exists(file)) << "iteration " << iteration << ", seed " << seed;
        const std::string now = ReadText(file);
        ASSERT_TRUE(now == contentA || now == contentB)
            << "iteration " << iteration << ", seed " << seed << ": file of " << now.size() << " bytes is neither";
        seenA += now == contentA ? 1 : 0;
        seenB += now == contentB ? 1 : 0;
        const bool midWrite = std::filesystem::exists(tmp);
        killedMidWrite += midWrite ? 1 : 0;
        if (aimed && !midWrite) aim += now == contentB ? -writeMicros / 2 : writeMicros / 2;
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

// Earns 25 coins in frames 3 and 5 of a run, as a race win would, and tells the parent once the
// frame after the second one has begun.
class CoinPickup final : public Component {
public:
    int tell = -1;
    int frame = 0;
    void Update() override {
        ++frame;
        if (frame == 3 || frame == 5) PlayerPrefs::SetInt("Coins", PlayerPrefs::GetInt("Coins") + 25);
        if (frame == 3) PlayerPrefs::SetInt("unlockedLevel", 4);
        const char byte = 1;
        if (frame == 6 && ::write(tell, &byte, 1) != 1) ::_exit(3);
    }
};

[[noreturn]] void PlayUntilKilled(const std::filesystem::path& file, int tell) {
    Prefs::Open(file);
    EngineOptions options;
    options.contentDir = testing_support::TestData("content");
    Engine engine(options);
    engine.AddModule(std::make_unique<PrefsAutosave>());
    GameObject::Create("Pickup")->AddComponent<CoinPickup>()->tell = tell;
    for (;;) engine.Frame(0.02f);
}

TEST_F(PrefsTest, AKillRightAfterACoinChangeKeepsTheCoins) {
    const auto file = File();
    WriteText(file, "{\"Coins\": 100, \"Music\": 0.5}");
    int tell[2];
    ASSERT_EQ(::pipe(tell), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        ::close(tell[0]);
        PlayUntilKilled(file, tell[1]);
    }
    ::close(tell[1]);
    char byte = 0;
    const bool told = ::read(tell[0], &byte, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(tell[0]);
    ASSERT_TRUE(told) << "the child died before its sixth frame, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;

    LogCapture log;
    Prefs::Open(file);
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_EQ(Prefs::GetInt("Coins"), 150);
    EXPECT_EQ(Prefs::GetInt("unlockedLevel"), 4);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
}

}  // namespace
}  // namespace engine::testing

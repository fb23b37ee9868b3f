// Values, types, keys and the file the store writes.
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

using Prefs = PlayerPrefs;

// Gives keys such as i0 or f12. The prefix keeps the int and float lists from sharing a key.
std::string Numbered(char prefix, size_t i) { return std::string(1, prefix) + std::to_string(i); }

TEST_F(PrefsTest, BeforeOpenTheStoreWorksInMemoryAndSaveWritesNothing) {
    EXPECT_TRUE(Prefs::Path().empty());
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(Prefs::GetInt("Coins", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("Music", 0.25f), 0.25f);

    Prefs::SetInt("Coins", 40);
    Prefs::SetFloat("Music", 0.5f);
    EXPECT_TRUE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Prefs::GetInt("Coins", 7), 40);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);

    // Without an open file there is no path to write to, so both Save and Close must leave the
    // disk alone. The root must stay completely empty, without even the settings folder. Close
    // still drops the values held in memory.
    Prefs::Save();
    Prefs::Close();
    EXPECT_TRUE(std::filesystem::is_empty(Root()));
    EXPECT_FALSE(Prefs::HasKey("Coins"));
}

TEST_F(PrefsTest, ReadingTheOtherTypeGivesTheDefaultAndWritingReplacesTheType) {
    Prefs::SetInt("level", 3);
    Prefs::SetFloat("volume", 0.75f);
    // A stored int is not converted: asking for a float gives the caller's -1.0, not 3.0. HasKey
    // ignores the type, so a key can exist and still yield the default.
    EXPECT_EQ(Prefs::GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
    EXPECT_TRUE(Prefs::HasKey("level"));
    EXPECT_TRUE(Prefs::HasKey("volume"));

    // A key holds one value of one type. Setting a float removes the int, so GetInt falls back to
    // its default from here on.
    Prefs::SetFloat("level", 2.5f);
    EXPECT_EQ(Prefs::GetInt("level", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("level"), 2.5f);
}

TEST_F(PrefsTest, KeysAreCaseSensitive) {
    Prefs::Open(File());
    Prefs::SetInt("unlockedLevel", 4);
    Prefs::SetInt("UnlockedLevel", 9);
    // Goes through the file, so the two spellings must stay apart as JSON keys as well as in
    // memory.
    Reload();
    EXPECT_EQ(Prefs::GetInt("unlockedLevel"), 4);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevel"), 9);
    EXPECT_FALSE(Prefs::HasKey("unlockedlevel"));
}

TEST_F(PrefsTest, EveryValueKeepsItsTypeAndBitsAcrossCloseAndOpen) {
    // 16777217 is 2^24 + 1, the first positive int a float cannot hold. If ints passed through a
    // float on the way, it would come back as 16777216.
    const std::vector<int> ints = {0, 1, -1, 1000000, INT_MAX, INT_MIN, 16777217};
    // The whole numbers 1.0 and 16777216.0 must not turn into ints in the file, and the two zeros
    // must keep their signs. The neighbour of 1.0, the limits and the smallest denormal fail if
    // too few digits are written.
    const std::vector<float> floats = {1.0f,
                                       0.1f,
                                       -0.0f,
                                       0.0f,
                                       -2.5f,
                                       1e20f,
                                       16777216.0f,
                                       std::nextafter(1.0f, 2.0f),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       123456.789f};
    Prefs::Open(File());
    for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt(Numbered('i', i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat(Numbered('f', i), floats[i]);
    Prefs::Close();  // what the executable does at an orderly exit

    LogCapture log;
    Prefs::Open(File());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    for (size_t i = 0; i < ints.size(); ++i) {
        const std::string key = Numbered('i', i);
        // The default of 42 is not in the list, so a lost key cannot pass for a stored value, not
        // even for the stored 0.
        EXPECT_EQ(Prefs::GetInt(key, 42), ints[i]) << key;
        EXPECT_EQ(Prefs::GetFloat(key, -9.0f), -9.0f) << key << " came back as a float";
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        const std::string key = Numbered('f', i);
        // Compares bits because -0.0f == 0.0f is true, so a plain comparison would miss a lost
        // sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::GetFloat(key, 42.0f)), std::bit_cast<std::uint32_t>(floats[i]))
            << key << " wrote " << floats[i] << ", read " << Prefs::GetFloat(key);
        EXPECT_EQ(Prefs::GetInt(key, -9), -9) << key << " came back as an int";
    }
}

TEST_F(PrefsTest, FileIsASortedPrettyPrintedObjectWithTypedNumbers) {
    Prefs::Open(File());
    // The keys are set in a different order from the one expected in the file, so the sorting has
    // to come from the store.
    Prefs::SetInt("b", 2);
    Prefs::SetFloat("a", 1.0f);
    Prefs::SetFloat("B", -0.5f);
    Prefs::SetFloat("c", 0.1f);
    Prefs::SetFloat("d", 1e20f);
    Prefs::Save();
    // Keys sort by byte value, so "B" comes before "a". A whole float is written as 1.0 and an int
    // as 2, and that text is what restores the type on reading. 0.1f appears as 0.1, not with the
    // extra digits it would show as a double.
    EXPECT_EQ(ReadText(File()), "{\n"
                                "  \"B\": -0.5,\n"
                                "  \"a\": 1.0,\n"
                                "  \"b\": 2,\n"
                                "  \"c\": 0.1,\n"
                                "  \"d\": 1e+20\n"
                                "}\n");
}

TEST_F(PrefsTest, KeysWithQuotesControlCharactersAndUnicodeReadBack) {
    // The key with the zero byte passes its length of 10, since the literal would otherwise end
    // after "nul". The empty string is a valid key too.
    const std::vector<std::string> keys = {"say \"hi\"", "back\\slash", "line\nbreak", "tab\t",
                                           std::string("nul\0inside", 10), "M\xC3\xBCnze", "\xF0\x9F\x8F\x8D", ""};
    Prefs::Open(File());
    // Values start at 1 because GetInt returns 0 for a missing key, which would hide a loss of the
    // first one.
    for (size_t i = 0; i < keys.size(); ++i) Prefs::SetInt(keys[i], static_cast<int>(i) + 1);
    Reload();
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetInt(keys[i]), static_cast<int>(i) + 1) << i;
}

TEST_F(PrefsTest, ValuesThatCannotBeWrittenAreRefusedAndTheFileStaysReadable) {
    Prefs::Open(File());
    Prefs::SetFloat("Music", 0.5f);
    LogCapture log;
    // A refused write leaves the earlier value in place, so Music stays 0.5. JSON has no way to
    // write NaN or infinity.
    Prefs::SetFloat("Music", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("Sound", std::numeric_limits<float>::infinity());
    Prefs::SetInt("bad\xC0\xAFkey", 1);    // overlong '/'
    Prefs::SetInt("half\xED\xA0\x80", 1);  // lone surrogate
    Prefs::SetInt("cut\xE2\x82", 1);       // truncated sequence
    // One error for each of the five refused calls: two floats and three keys that are not valid
    // UTF-8.
    EXPECT_EQ(log.Count(LogLevel::Error), 5) << log.Dump();
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("Sound"));

    Reload();
    // Reload wrote the store and read it back. A warning here would mean that one of the refused
    // entries had reached the file.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
}

TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
    Prefs::Open(File());
    Prefs::SetInt("Coins", 5);
    Prefs::Save();
    ASSERT_TRUE(std::filesystem::exists(File()));

    // Deleting the file turns it into a probe: if either of the next two saves wrote anything, it
    // would exist again.
    std::filesystem::remove(File());
    Prefs::Save();
    Prefs::SetInt("Coins", 5);  // same value: nothing to write
    Prefs::Save();
    EXPECT_FALSE(std::filesystem::exists(File()));

    // Saving 0.0 first makes the sign the only difference in the next step. A store that compared
    // floats with == would see no change and keep the positive zero.
    Prefs::SetFloat("Music", 0.0f);
    Prefs::Save();
    Prefs::SetFloat("Music", -0.0f);  // a different value although it compares equal
    Prefs::Save();
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
    // The default is positive, so a missing key fails this check as well.
    EXPECT_TRUE(std::signbit(Prefs::GetFloat("Music", 1.0f)));
}

TEST_F(PrefsTest, AMissingFileIsAQuietFirstRun) {
    LogCapture log;
    Prefs::Open(File());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_EQ(Prefs::Path(), File());
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    // Close saves pending changes, but reading a default with HasKey or opening a missing file
    // must not count as one.
    Prefs::Close();
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing changed, so nothing is written";
}

TEST_F(PrefsTest, HandWrittenNumbersKeepTheTypeTheirTextShows) {
    // A number without a fraction or exponent is an int, so "Music": 1 cannot be read as a float,
    // while 0.5e0 can. -2147483648 is the lowest int and still in range. Coins appears twice, and
    // neither that nor the layout may log anything.
    WriteText(File(), R"({"Coins": 12, "Music": 1, "Sound": 0.5e0, "Big": -2147483648, "Coins": 13})");
    LogCapture log;
    Prefs::Open(File());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_EQ(Prefs::GetInt("Coins"), 13) << "the last of two equal keys wins";
    EXPECT_EQ(Prefs::GetFloat("Music", -1.0f), -1.0f) << "1 is an int";
    EXPECT_EQ(Prefs::GetInt("Music"), 1);
    EXPECT_EQ(Prefs::GetFloat("Sound"), 0.5f);
    EXPECT_EQ(Prefs::GetInt("Big"), INT_MIN);
}

TEST_F(PrefsTest, OpeningAnotherFileSavesTheFirstAndStartsFromTheSecond) {
    const auto other = Root() / "other" / "prefs.json";
    Prefs::Open(File());
    Prefs::SetInt("Coins", 5);
    // There was no Save after SetInt, so opening the other file has to write the 5 to the first
    // one before dropping it. The check after the second switch reads it back from disk.
    Prefs::Open(other);
    EXPECT_EQ(Prefs::Path(), other);
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    Prefs::Open(File());
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
}

TEST_F(PrefsTest, ResetInMemoryDetachesWithoutWriting) {
    Prefs::Open(File());
    Prefs::SetInt("Coins", 5);
    // Unlike Close, this throws the pending change away. The fixture relies on that to start and
    // end a test without writing to a settings file.
    Prefs::ResetInMemory();
    EXPECT_TRUE(Prefs::Path().empty());
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PrefsTest, ALeftoverTemporaryFileIsIgnoredAndOverwritten) {
    WriteText(File(), "{\n  \"Coins\": 3\n}\n");
    auto tmp = File();
    tmp += ".tmp";
    // Holds a different, cut-off value, so reading the temporary file by mistake would show up as
    // 99 or as a log entry.
    WriteText(tmp, "{\"Coins\": 99, half written");
    LogCapture log;
    Prefs::Open(File());
    EXPECT_EQ(Prefs::GetInt("Coins"), 3);
    Prefs::SetInt("Coins", 4);
    Prefs::Save();
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    // The save reuses this name for its own temporary file, and nothing may be left under it
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(tmp));
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 4);
}

// What the file holds now, without touching the store.
int CoinsOnDisk(const std::filesystem::path& file) {
    const std::string text = ReadText(file);
    // Relies on the layout the store writes, with exactly one space after the colon. The pattern
    // is 9 characters long, so text.substr(at + 9) begins at the number, and stoi stops at the
    // comma or line break behind it. A missing file reads as empty text and gives -1.
    const auto at = text.find("\"Coins\": ");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 9));
}

TEST_F(PrefsTest, EachFrameEndWritesItsChangesAndASliderDraggedEveryFrameIsRationed) {
    Prefs::Open(File());
    // The caller supplies the time, so the test moves the clock by hand and never waits.
    double now = 1000.0;
    Prefs::SaveAtEndOfFrame(now);
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing changed";

    // Separate changes a few frames apart (a win, an unlock, a purchase) each reach the disk at
    // the end of their own frame.
    for (int coins = 1; coins <= static_cast<int>(Prefs::kAutosaveBurst); ++coins) {
        Prefs::SetInt("Coins", coins);
        now += 0.05;
        Prefs::SaveAtEndOfFrame(now);
        EXPECT_EQ(CoinsOnDisk(File()), coins);
    }

    // Ten seconds of a slider dragged at 60 frames a second.
    int writes = 0;
    std::string last = ReadText(File());
    for (int frame = 0; frame < 600; ++frame) {
        Prefs::SetFloat("Music", static_cast<float>(frame) / 600.0f);
        now += 1.0 / 60.0;
        Prefs::SaveAtEndOfFrame(now);
        const std::string text = ReadText(File());
        // Music differs in every frame, so each write changes the text and counting changed texts
        // counts the writes.
        writes += text != last ? 1 : 0;
        last = text;
    }
    // 600 frames at 1/60 s make 10 seconds, so about 10 times the rate is expected. The margin of
    // one covers allowance left from the burst and a write falling just inside or outside the end.
    EXPECT_LE(writes, static_cast<int>(10 * Prefs::kAutosaveRate) + 1);
    EXPECT_GE(writes, static_cast<int>(10 * Prefs::kAutosaveRate) - 1);
    // The drag's last position goes out with the first write that comes due after it.
    for (int frame = 0; frame < 60; ++frame) {
        // Another second passes with no new value, so a write in this time can only come from the
        // change still pending. The last frame of the drag was number 599.
        now += 1.0 / 60.0;
        Prefs::SaveAtEndOfFrame(now);
    }
    EXPECT_EQ(nlohmann::json::parse(ReadText(File()))["Music"].get<float>(), 599.0f / 600.0f);

    // An explicit save writes at once, whatever the ration says.
    for (int coins = 100; coins < 110; ++coins) {
        // The clock stands still through these ten saves, so a rationed save would leave an older
        // number on disk.
        Prefs::SetInt("Coins", coins);
        Prefs::Save();
        EXPECT_EQ(CoinsOnDisk(File()), coins);
    }
}

TEST_F(PrefsTest, AfterAFailedWriteTheFrameEndsWaitBeforeTryingAgain) {
    Prefs::Open(File());
    Prefs::SetInt("Coins", 1);
    Prefs::SaveAtEndOfFrame(10.0);
    std::filesystem::remove(File());
    // A non-empty folder now stands where the file was, and a file cannot be renamed over it.
    std::filesystem::create_directories(File() / "in-the-way");  // the rename onto it fails

    LogCapture log;
    Prefs::SetInt("Coins", 2);
    double now = 11.0;
    Prefs::SaveAtEndOfFrame(now);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    // The failure was at 11.0, so a retry is due at 11.0 plus the interval. The loop stops about
    // 0.1 s short of that and the call below comes 0.1 s after it, which keeps rounding in the
    // added steps from deciding the result.
    for (; now < 10.9 + Prefs::kRetryInterval; now += 0.1) Prefs::SaveAtEndOfFrame(now);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error, not one a frame\n" << log.Dump();

    std::filesystem::remove_all(File());
    // No value was set again, so the 2 reaches the disk only because the failed write kept the
    // change pending.
    Prefs::SaveAtEndOfFrame(11.1 + Prefs::kRetryInterval);
    EXPECT_EQ(CoinsOnDisk(File()), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
}

TEST(PlayerPrefsDefaultPath, FollowsXdgDataHomeThenHome) {
    {
        // Both variables are set, so this shows that XDG_DATA_HOME wins. The inner scope restores
        // them before the next cases.
        ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
        ScopedEnv home("HOME", "/home/rider");
        EXPECT_EQ(PlayerPrefs::DefaultPath(), std::filesystem::path("/data/home/skyramp/prefs.json"));
    }
    // The cast gives the list one common element type. Null unsets the variable, and an empty or
    // relative value must be passed over in the same way, in favour of the folder under HOME.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", unusable);
        ScopedEnv home("HOME", "/home/rider");
        EXPECT_EQ(PlayerPrefs::DefaultPath(), std::filesystem::path("/home/rider/.local/share/skyramp/prefs.json"))
            << (unusable ? unusable : "unset");
    }
}

}  // namespace
}  // namespace engine::testing

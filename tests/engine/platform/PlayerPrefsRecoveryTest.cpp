// A bad settings file never stops the game, and a failed save loses nothing that a later save can't
// still write.
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PrefsFile.h"
#include "tests/engine/platform/PrefsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

using Prefs = PlayerPrefs;
namespace fs = std::filesystem;

// Every file in `folder` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // With a start position of 0, rfind can match only at the front of the name, so this is a
        // starts-with test. The iterator does not enter subfolders and gives no particular order,
        // so callers check that there is exactly one result before they use the first.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// One case for a file that is unusable as a whole. The content is a std::string because one case
// holds a zero byte, which would end a C string early. The name becomes part of the test's name,
// so it must be unique and use only characters GoogleTest accepts there.
struct BadFile {
    const char* name;
    std::string content;
    // GoogleTest finds this through argument-dependent lookup and prints the short name instead of
    // the raw, partly binary content.
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
};

class CorruptFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CorruptFileTest, IsMovedAsideReportedAndTheGameStartsFromDefaults) {
    const std::string& content = GetParam().content;
    WriteText(File(), content);

    LogCapture log;
    Prefs::Open(File());

    // Nothing is salvaged from a file that fails as a whole: several cases spell out "Coins": 5,
    // yet the key is absent and the caller's default of 3 comes back.
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Prefs::GetInt("Coins", 3), 3);
    EXPECT_FALSE(fs::exists(File()));
    const auto aside = FilesStartingWith(File().parent_path(), "prefs.json.corrupt-");
    // This has to be an ASSERT, because the lines below index the first element and would read
    // past an empty vector.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(aside[0].filename().string(), ::testing::MatchesRegex(R"(prefs\.json\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
    EXPECT_EQ(ReadText(aside[0]), content) << "the bad file is kept as it was";

    // Counts entries of every level, so the move and the fresh start together may log one line
    // only. That line has to name both the original path and the new one.
    ASSERT_EQ(log.Entries().size(), 1u) << log.Dump();
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string())) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string())) << log.Dump();

    // The fresh store saves normally.
    Prefs::SetInt("Coins", 8);
    Prefs::Save();
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 8);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Some cases break the JSON syntax, others are valid JSON whose root is not an object, and the
// rest are empty, oversized in their numbers or not valid text. BinaryJunk passes its length of 11
// because the zero byte would otherwise cut it off after six bytes, and its literal is split so
// that the E is not read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    PlayerPrefs, CorruptFileTest,
    ::testing::Values(BadFile{"BrokenJson", R"({"Coins": 5,)"}, BadFile{"CutShort", R"({"Coins": 5)"},
                      BadFile{"TrailingJunk", R"({"Coins": 5} x)"}, BadFile{"Array", "[1, 2]"},
                      BadFile{"Number", "42"}, BadFile{"String", R"("Coins")"}, BadFile{"Empty", ""},
                      BadFile{"ManyNumbersPastADouble", "{" + [] {
                          std::string many;
                          // Builds "k0": 1e400, "k1": 1e400 and so on up to k39, with a comma
                          // before all but the first. The text is well-formed, but each number is
                          // beyond a double's range of about 1.8e308. PartlyBadFileTest expects a
                          // single such number to be dropped; with forty and nothing usable, the
                          // whole file is expected to be set aside.
                          for (int i = 0; i < 40; ++i) many += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 1e400";
                          return many;
                      }() + "}"},
                      BadFile{"BinaryJunk", std::string("\x7f" "ELF\x02\x01\x00\xff\xfe\x80{", 11)},
                      BadFile{"InvalidUtf8Key", "{\"\xC0\xAF\": 1}"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

struct Unreadable {
    const char* name;
    // Puts something that is not a readable settings file at `file`.
    std::function<void(const fs::path& file)> make;
    // Text the warning must contain besides "cannot read it", so each kind of obstacle is told
    // apart in the log.
    const char* reason;
    friend void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }
};

class UnreadableFileTest : public PrefsTest, public ::testing::WithParamInterface<Unreadable> {};

// A FIFO would block start-up until someone writes to it, a link to an endless device would read
// until memory runs out: neither is read at all.
TEST_P(UnreadableFileTest, IsMovedAsideAtOnceLikeACorruptOne) {
    // mkfifo and create_symlink do not create parent folders, and the fixture makes only the root,
    // while the settings file sits one folder below it.
    fs::create_directories(File().parent_path());
    GetParam().make(File());
    LogCapture log;
    Prefs::Open(File());
    // symlink_status looks at the entry itself and does not follow a link, so this checks that the
    // link has left its place, whatever its target is.
    EXPECT_FALSE(fs::exists(fs::symlink_status(File())));
    const auto aside = FilesStartingWith(File().parent_path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string())) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot read it")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, GetParam().reason)) << log.Dump();

    Prefs::SetInt("Coins", 1);
    Prefs::Save();
    // Again without following links: the save must have put a real file at this name, not written
    // through something left there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerPrefs, UnreadableFileTest,
    ::testing::Values(
        Unreadable{"Folder", [](const fs::path& f) { fs::create_directories(f); }, "a folder"},
        Unreadable{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "a FIFO"},
        Unreadable{"LinkToAnEndlessDevice", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
                   "a character device"},
        Unreadable{"TooLarge",
                   [](const fs::path& f) {
                       WriteText(f, "{}");
                       // Growing the file fills it with zero bytes up to one byte past the limit,
                       // so size alone is the reason for the refusal and no large buffer is needed
                       // here.
                       fs::resize_file(f, prefs_file::kMaxFileBytes + 1);
                   },
                   "over the limit"}),
    [](const ::testing::TestParamInfo<Unreadable>& p) { return std::string(p.param.name); });

// One case for a readable object with unusable members. The content is a bare list of members,
// without braces or outer commas, because the test splices it between good ones.
struct PartlyBad {
    const char* name;
    std::string content;
    // Must not be empty: the test reads the first key and expects the list's size as the count in
    // the warning.
    std::vector<std::string> droppedKeys;
    const char* reason;  // of the first dropped key
};

class PartlyBadFileTest : public PrefsTest, public ::testing::WithParamInterface<PartlyBad> {};

// One bad value must not cost the player the rest of their progress.
TEST_P(PartlyBadFileTest, KeepsEveryUsableValueDropsAndReportsTheBadOnesAndKeepsTheOriginal) {
    const PartlyBad& c = GetParam();
    // Good members stand on both sides of the bad ones, so reading must carry on past them.
    // IntTooLarge, for example, puts "Unlockedbike": 2147483648 between Music and unlockedLevel,
    // and unlockedLevel must still be 7.
    const std::string content = R"({"Coins": 1200, "Music": 0.25, )" + c.content + R"(, "unlockedLevel": 7})";
    WriteText(File(), content);

    LogCapture log;
    Prefs::Open(File());
    EXPECT_EQ(Prefs::GetInt("Coins"), 1200);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.25f);
    EXPECT_EQ(Prefs::GetInt("unlockedLevel"), 7);
    for (const auto& key : c.droppedKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;

    // One warning covers the whole file however many values were dropped: SeveralBadValues drops
    // four and expects "dropped 4 unusable value" in a single entry. The expected text stops at
    // "value", which leaves room for a plural ending.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, File().string())) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, Format("dropped {0} unusable value", c.droppedKeys.size())))
        << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"" + c.droppedKeys[0] + "\" " + c.reason)) << log.Dump();
    const auto aside = FilesStartingWith(File().parent_path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), content) << "the file as it was is kept";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string())) << log.Dump();

    // The cleaned file is on disk already: a kill now loses nothing that was usable.
    Prefs::ResetInMemory();
    // The warning from the first Open would otherwise fail the empty-log check below. That check
    // shows the second Open found nothing left to drop, and since ResetInMemory writes nothing,
    // the cleaned file must come from the first Open.
    log.Clear();
    Prefs::Open(File());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_EQ(Prefs::GetInt("Coins"), 1200);
    EXPECT_EQ(Prefs::GetInt("unlockedLevel"), 7);
    for (const auto& key : c.droppedKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

// The numeric cases sit just past successive limits: 2147483648 is INT_MAX + 1, the 30-digit
// integer also overflows 64 bits, 1e39 fits a double but not a float (about 3.4e38), and -1e400
// fits neither. In SeveralBadValues the reason belongs to "a", the first key dropped.
INSTANTIATE_TEST_SUITE_P(
    PlayerPrefs, PartlyBadFileTest,
    ::testing::Values(
        PartlyBad{"StringValue", R"("Unlockedbike": "5")", {"Unlockedbike"}, "holds a string instead of a number"},
        PartlyBad{"NullValue", R"("Unlockedbike": null)", {"Unlockedbike"}, "holds null"},
        PartlyBad{"BoolValue", R"("Unlockedbike": true)", {"Unlockedbike"}, "holds a boolean"},
        PartlyBad{"ArrayValue", R"("Unlockedbike": [5, [6, {"x": 7}]])", {"Unlockedbike"}, "holds an array"},
        PartlyBad{"NestedObject", R"("Unlockedbike": {"a": {"Coins": 1}})", {"Unlockedbike"}, "holds an object"},
        PartlyBad{"IntTooLarge", R"("Unlockedbike": 2147483648)", {"Unlockedbike"}, "is out of int range"},
        PartlyBad{"IntPast64Bits", R"("Unlockedbike": 123456789012345678901234567890)", {"Unlockedbike"},
                  "is out of int range"},
        PartlyBad{"FloatTooLarge", R"("Sound": 1e39)", {"Sound"}, "is out of float range"},
        PartlyBad{"NumberPastADouble", R"("Sound": -1e400)", {"Sound"}, "is a number too large for any type"},
        PartlyBad{"SeveralBadValues", R"("a": "x", "b": 1e400, "c": [], "d": 3e39)", {"a", "b", "c", "d"},
                  "holds a string"}),
    [](const ::testing::TestParamInfo<PartlyBad>& p) { return std::string(p.param.name); });

// The name has 240 characters. ".corrupt-" adds 9 and the time stamp 16, which makes 265 and
// passes the usual limit of 255. ".tmp" gives only 244, so an ordinary save to this name can still
// work.
TEST_F(PrefsTest, APartlyBadFileWhoseOriginalCannotBeKeptStaysUntilTheNextSave) {
    // The corrupt name would pass the file-name length limit, so the copy fails even for root.
    const fs::path file = Root() / std::string(240, 'p');
    const std::string content = R"({"Coins": 40, "Sound": "loud"})";
    WriteText(file, content);

    LogCapture log;
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("Coins"), 40);
    // An error here, where a kept copy would give a warning, because the original could not be
    // preserved.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Sound\" holds a string")) << log.Dump();
    EXPECT_EQ(ReadText(file), content) << "not replaced while the original has no copy";

    // No value was set since Open, yet this save must write: dropping "Sound" already made the
    // store differ from its file.
    Prefs::Save();  // tries the copy again, then writes the cleaned store
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "still cannot copy")) << log.Dump();
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 40);
    EXPECT_FALSE(Prefs::HasKey("Sound"));
}

TEST(PlayerPrefsCorruptName, AddsACounterWhileTheNameIsTaken) {
    const fs::path file = "/d/prefs.json";
    std::set<fs::path> taken;
    // Captures the set by reference, so names inserted further down count as taken in later calls.
    // The check is passed in, so no file has to exist on disk.
    const std::function<bool(const fs::path&)> isTaken = [&](const fs::path& p) { return taken.count(p) > 0; };
    const fs::path first = prefs_file::CorruptName(file, "20261223T120455Z", isTaken);
    EXPECT_EQ(first, fs::path("/d/prefs.json.corrupt-20261223T120455Z"));
    taken.insert(first);
    EXPECT_EQ(prefs_file::CorruptName(file, "20261223T120455Z", isTaken),
              fs::path("/d/prefs.json.corrupt-20261223T120455Z-2"));
    taken.insert("/d/prefs.json.corrupt-20261223T120455Z-2");
    EXPECT_EQ(prefs_file::CorruptName(file, "20261223T120455Z", isTaken),
              fs::path("/d/prefs.json.corrupt-20261223T120455Z-3"));
    // The real time varies, so only its shape is checked, the same shape as the fixed stamp used
    // above.
    EXPECT_THAT(prefs_file::UtcStamp(), ::testing::MatchesRegex(R"([0-9]{8}T[0-9]{6}Z)"));
}

// Unlike the partly bad file, nothing could be read here, so the store is empty and holds no
// change of its own.
TEST_F(PrefsTest, ABadFileThatCannotBeMovedIsKeptUntilTheNextSave) {
    // The corrupt name would pass the file-name length limit, so the rename fails even for root.
    const fs::path file = Root() / std::string(240, 'p');
    WriteText(file, "{ broken");

    LogCapture log;
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, ".corrupt-")) << log.Dump();
    Prefs::Save();  // nothing changed: the old file stays
    // An empty, unchanged store must not overwrite the only copy of the player's file.
    EXPECT_EQ(ReadText(file), "{ broken");

    Prefs::SetInt("Coins", 6);
    Prefs::Save();  // tries the move again, then replaces the file
    // Still the one error from Open: the second failed move must not be logged as another error,
    // and the save itself succeeds.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 6);
}

struct Sabotage {
    const char* name;
    // Makes saving to `file` fail; `undo` puts things right again.
    std::function<void(const fs::path& file)> apply;
    // Only has to clear the way. The settings file need not be put back, because the next save
    // writes the whole store.
    std::function<void(const fs::path& file)> undo;
    friend void PrintTo(const Sabotage& s, std::ostream* os) { *os << s.name; }
};

class FailedSaveTest : public PrefsTest, public ::testing::WithParamInterface<Sabotage> {};

TEST_P(FailedSaveTest, LogsAnErrorKeepsTheChangesAndALaterSaveWritesThem) {
    Prefs::Open(File());
    Prefs::SetInt("Coins", 1);
    Prefs::Save();
    // Comes after a successful save, so the sabotage meets an existing file and folder, and the
    // store has no pending change until the next SetInt.
    GetParam().apply(File());

    LogCapture log;
    Prefs::SetInt("Coins", 2);
    Prefs::Save();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, File().string())) << log.Dump();
    EXPECT_EQ(Prefs::GetInt("Coins"), 2);

    GetParam().undo(File());
    // No value is set between the two saves, so this one writes only if the failed save left the
    // change marked as unsaved. Clearing that mark too early would lose the 2.
    Prefs::Save();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 2);
}

fs::path Tmp(const fs::path& file) {
    // The += operator appends to the name itself, giving prefs.json.tmp, where /= would add a
    // child path. It must match the temporary name the store uses, or TemporaryNameIsAFolder would
    // block nothing.
    fs::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

// The cases block different steps: creating anything in the folder, opening the temporary file,
// and renaming it onto the target. The child "x" keeps the blocking folders non-empty, so a plain
// remove cannot clear them.
INSTANTIATE_TEST_SUITE_P(
    PlayerPrefs, FailedSaveTest,
    ::testing::Values(
        Sabotage{"FolderIsAFile",
                 [](const fs::path& f) {
                     // This also deletes the file saved earlier. After undo neither the file nor
                     // its folder exists, so the later save has to create the folder again.
                     fs::remove_all(f.parent_path());
                     WriteText(f.parent_path(), "not a folder");
                 },
                 [](const fs::path& f) { fs::remove(f.parent_path()); }},
        Sabotage{"TemporaryNameIsAFolder", [](const fs::path& f) { fs::create_directories(Tmp(f) / "x"); },
                 [](const fs::path& f) { fs::remove_all(Tmp(f)); }},
        Sabotage{"FileIsAFolder",
                 [](const fs::path& f) {
                     fs::remove(f);
                     fs::create_directories(f / "x");
                 },
                 [](const fs::path& f) { fs::remove_all(f); }}),
    [](const ::testing::TestParamInfo<Sabotage>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine::testing

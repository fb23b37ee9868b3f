// The content reader: lines of values, and a clear "file:line" error (never a crash) for every
// text that is not content.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/SoundPreset.h"
#include "engine/data/JsonSource.h"
#include "engine/data/TextFile.h"
#include "engine/input/InputAxes.h"
#include "tests/support/EngineFixture.h"

using engine::Json;
using engine::JsonSource;
using testing_support::ScratchDir;

namespace {

// Feeds good and broken texts to the JSON reader and checks the lines it remembers and the errors
// it words. The table of BadText drives one parameterised test, where each row gives a text and
// the place and problem its error must name. Nested builds the deep inputs, one opening per level
// around an inner value, with objects nested under the key "a". Later tests go through files on
// disk, through two readers that take a whole text, and finally through Excerpt, which shortens
// long text for messages.
std::string Nested(int depth, char open, char close, const std::string& inner = "1") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open == '{' ? "{\"a\":" : std::string(1, open);
    text += inner;
    text += std::string(static_cast<size_t>(depth), close);
    return text;
}

TEST(JsonSource, RemembersTheLineOfEveryValueAndEveryMember) {
    JsonSource src;
    std::string error;
    const std::string text = "\xEF\xBB\xBF{\"a\": 1,\n \"list\": [\n  2,\n  {\"k\": \"v\\n\"}],\n\n \"b\": {}}";
    ASSERT_TRUE(src.Parse(text, "f.json", error)) << error;
    const Json& root = src.root();
    EXPECT_EQ(src.LineOf(root), 1);
    EXPECT_EQ(src.LineOf(root["a"]), 1);
    EXPECT_EQ(src.LineOf(root["list"]), 2);
    EXPECT_EQ(src.LineOf(root["list"][0]), 3);
    EXPECT_EQ(src.LineOf(root["list"][1]), 4);
    EXPECT_EQ(src.LineOf(root["list"][1]["k"]), 4);
    EXPECT_EQ(src.LineOf(root["b"]), 6);
    EXPECT_EQ(src.Where(root["b"]), "f.json:6");
}

TEST(JsonSource, DeepButAllowedNestingLoadsWithLines) {
    JsonSource src;
    std::string error;
    ASSERT_TRUE(src.Parse(Nested(JsonSource::kMaxDepth, '[', ']', "\n7"), "deep.json", error)) << error;
    const Json* v = &src.root();
    // One step into element 0 per level ends on the innermost value.
    for (int i = 0; i < JsonSource::kMaxDepth; ++i) v = &(*v)[0];
    EXPECT_EQ(*v, 7);
    EXPECT_EQ(src.LineOf(*v), 2);
}

struct BadText {
    // Labels failures and also becomes the test's name, so it must stay unique after every
    // character but letters and digits has turned into an underscore.
    const char* what;
    std::string text;
    // Leaves the column out where a case pins only the line.
    std::string where;     // "file:line:" or "file:line:col:" the error starts with
    std::string fragment;  // the problem it names
};

class JsonSourceErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonSourceErrors, NameTheFileTheLineAndTheProblem) {
    const BadText& c = GetParam();
    JsonSource src;
    std::string error;
    EXPECT_FALSE(src.Parse(c.text, "bad.json", error)) << c.what;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
    // Holds for the inputs of 100 000 characters as well, so a message cannot carry the whole
    // offending text.
    EXPECT_LT(error.size(), 600u) << c.what;
    // A failed parse must leave no partial tree behind for a caller to read.
    EXPECT_TRUE(src.root().is_null()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonSourceErrors,
    ::testing::Values(
        BadText{"number past a double", "{\"a\": 1,\n \"b\": 1e400}", "bad.json:2:7:", "number 1e400 is too large"},
        BadText{"negative number past a double", "[\n\n-1.5e999]", "bad.json:3:1:", "number -1.5e999 is too large"},
        BadText{"huge number in a list", "[1, 2,\n 1e308, 4e308]", "bad.json:2:9:", "number 4e308 is too large"},
        BadText{"syntax", "{\"a\": 1,\n \"b\": }", "bad.json:2:7:", "invalid JSON"},
        BadText{"nothing", "", "bad.json:1:1:", "invalid JSON"},
        BadText{"trailing junk", "{}\n x", "bad.json:2:2:", "invalid JSON"},
        BadText{"duplicate key", "{\"a\": 1,\n \"a\": 2}", "bad.json:2:", "duplicate key \"a\" (first on line 1)"},
        // The tree holds the last value of a key: the first one must not be read against it.
        BadText{"duplicate key, object then number", "{\"a\": {\"x\": [1, {\"y\": 2}]},\n \"a\": 3}", "bad.json:2:",
                "duplicate key \"a\""},
        BadText{"duplicate key, list then object", "{\"k\": [[1], 2, [3, [4]]],\n\n \"k\": {\"z\": 1}}", "bad.json:3:",
                "duplicate key \"k\""},
        BadText{"duplicate key, number then list", "[{\"k\": 1,\n \"k\": [1, 2]}]", "bad.json:2:", "duplicate key \"k\""},
        BadText{"duplicate escaped key", "{\"\\u0061\": 1, \"a\": 2}", "bad.json:1:", "duplicate key \"a\""},
        BadText{"duplicate key among many", [] {
                    std::string text = "{";
                    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",\n";
                    return text + "\"k3\": 0}";
                }(), "bad.json:41:", "duplicate key \"k3\" (first on line 4)"},
        BadText{"duplicate key deep inside", "{\"o\": {\"p\": {\"q\": 1,\n\"q\": {}}}}", "bad.json:2:", "duplicate key \"q\""},
        BadText{"nesting one too deep", "\n" + Nested(JsonSource::kMaxDepth + 1, '[', ']'), "bad.json:2:257:",
                "nesting deeper than 256 levels"},
        BadText{"ten thousand lists", Nested(10000, '[', ']'), "bad.json:1:257:", "nesting deeper"},
        BadText{"a hundred thousand objects", Nested(100000, '{', '}'), "bad.json:1:", "nesting deeper"},
        BadText{"a hundred thousand open brackets", std::string(100000, '['), "bad.json:1:", "nesting deeper"},
        BadText{"a long key twice", "{\"" + std::string(5000, 'k') + "\": 1,\n\"" + std::string(5000, 'k') + "\": 2}",
                "bad.json:2:", "(5000 bytes)"},
        BadText{"a long number", "[" + std::string(5000, '1') + "]", "bad.json:1:2:", "(5000 bytes) is too large"},
        BadText{"a long broken string", "[\"" + std::string(5000, 'a') + "\\q\"]", "bad.json:1:", "invalid JSON"}),
    [](const ::testing::TestParamInfo<BadText>& p) {
        // GoogleTest takes only letters, digits and underscores in parameterised test names.
        std::string name = p.param.what;
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(JsonSource, ReadsOnlyARegularFileOfASaneSize) {
    ScratchDir dir("json-files");
    std::string error;
    JsonSource src;
    ASSERT_TRUE(src.Load(dir.Write("ok.json", "{\"a\": 1}"), "ok.json", error)) << error;

    const auto fifo = dir.path() / "fifo.json";
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that just
    // opened it would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto endless = dir.path() / "endless.json";
    // The link leads to a device that never ends, so the file's kind has to be judged by the
    // link's target; reading up to the end would never finish.
    std::filesystem::create_symlink("/dev/zero", endless);
    const auto big = dir.path() / "big.json";
    // truncate stretches the two-byte file to one byte over the limit without writing the content
    // out.
    ASSERT_EQ(::truncate(dir.Write("big.json", "[]").c_str(), static_cast<off_t>(engine::kMaxContentFileBytes) + 1), 0);
    const struct {
        std::filesystem::path file;
        const char* fragment;
    } cases[] = {
        {fifo, "a FIFO, not a regular file"},
        {endless, "a character device"},
        {dir.path(), "a folder"},
        {big, "over the limit"},
        {dir.path() / "missing.json", "cannot open file"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(src.Load(c.file, "shown.json", error)) << c.file;
        // The message carries the display name handed to Load and not the path on disk, with no
        // line number since the fault is in the file as a whole.
        EXPECT_EQ(error.rfind("shown.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

// A name of 100 000 characters where a key belongs is quoted in short by every reader.
TEST(ContentReaders, QuoteAHugeUnknownNameInShort) {
    const std::string huge(100000, 'z');
    std::string error;
    std::vector<engine::AxisDefinition> axes;
    // The name is an unknown key inside an axis here, and a key at the top level of the presets
    // below. The failure output is cut to 200 characters so that a regression does not flood the
    // log.
    EXPECT_FALSE(engine::ParseInputAxes("{\"axes\": [{\"name\": \"A\", \"" + huge + "\": 1}]}", "input.json", axes, error));
    EXPECT_NE(error.find("unknown key 'zzz"), std::string::npos) << error.substr(0, 200);
    EXPECT_NE(error.find("(100000 bytes)"), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 500u);
    engine::synth::PresetSet presets;
    EXPECT_FALSE(engine::synth::ParsePresets("{\"" + huge + "\": 1}", "presets.json", presets, error));
    EXPECT_NE(error.find("(100000 bytes)"), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 500u);
}

TEST(TextFile, ExcerptKeepsShortTextAndCutsLongTextBetweenCharacters) {
    EXPECT_EQ(engine::Excerpt("short"), "short");
    EXPECT_EQ(engine::Excerpt(std::string(64, 'x')), std::string(64, 'x'));
    // The default limit is 64 bytes: 64 pass unchanged, while 65 are cut to 64 and followed by the
    // full size.
    EXPECT_EQ(engine::Excerpt(std::string(65, 'x')), std::string(64, 'x') + "... (65 bytes)");
    // 'ü' is two bytes; cutting after the first would leave half a character.
    EXPECT_EQ(engine::Excerpt("ab\xC3\xBC" "cd", 3), "ab... (6 bytes)");
}

}  // namespace

// Runs a fuzz target without libFuzzer: every file of the corpus folders, then a fixed number of
// mutations of them from a seeded random source, so a run repeats exactly. An input that crashes
// the target is written to fuzz-crash-<target>-<n> in the working folder before the process dies.
//
//   fuzz_scene [--mutations N] [--seed S] [--max-len BYTES] CORPUS_DIR_OR_FILE...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Loads the whole corpus into memory, runs each entry through the target once, then runs mutations
// built from randomly picked entries. Before each run the crash file's name is prepared and the
// input is published in a global, so that a signal handler can save it without allocating or
// formatting. All randomness comes from one seeded generator, which makes the order of draws part
// of what a seed reproduces.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input being run, for the crash handler (which may only use async-signal-safe calls).
const std::string* g_current = nullptr;
// Filled in before each run; while it is empty the handler saves nothing.
char g_crashFile[512] = "";

// Saves the input only if one is running, then lets the process die of the same signal, so the
// caller still sees a crash.
void OnCrash(int signal) {
    if (g_current && g_crashFile[0]) {
        const int fd = ::open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ssize_t ignored = ::write(fd, g_current->data(), g_current->size());
            (void)ignored;
            ::close(fd);
        }
        const char note[] = "fuzz: the input that crashed is saved as ";
        // The - 1 leaves out the terminating zero.
        ssize_t ignored = ::write(2, note, sizeof note - 1);
        ignored = ::write(2, g_crashFile, std::strlen(g_crashFile));
        ignored = ::write(2, "\n", 1);
        (void)ignored;
    }
    // Without the default action put back, raise would lead to this handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Tokens that readers of JSON content trip over more often than random bytes.
const char* const kTokens[] = {
    "1e400", "-1e400", "1e39", "2147483648", "-2147483649", "18446744073709551616", "0.1", "-0", "1", "null",
    "true", "false", "\"\"", "\"a\"", "\"\\u0000\"", "\"\\ud800\"", "\\", "\"", "{", "}", "[", "]", ",", ":",
    "{}", "[]", "\"type\": ", "\"name\": ", "\"components\": []", "\"children\": [{}]", "\"template\": \"Pair\"",
    "\"overrides\": {}", "\"steps\": []", "\"t\": 0", "\"end\": 600", "\"scenes\": []", "\xEF\xBB\xBF", "\n",
    "\xC3\x28", "\xF0\x9F\x8F\x8D",
};

class Mutator {
public:
    Mutator(uint32_t seed, size_t maxLen) : random_(seed), maxLen_(maxLen) {}

    // Applies one to four edits to a copy of a random entry. The corpus must not be empty; main
    // sees to that.
    std::string Mutate(const std::vector<std::string>& corpus) {
        std::string s = corpus[Pick(corpus.size())];
        const int edits = 1 + static_cast<int>(Pick(4));
        for (int e = 0; e < edits; ++e) Edit(s, corpus);
        // Edits can lengthen the text well past the limit, so it is cut once at the end. Corpus
        // entries themselves run at full length.
        if (s.size() > maxLen_) s.resize(maxLen_);
        return s;
    }

private:
    // A number from 0 to n - 1. For n = 0 the subtraction would wrap around, hence the special
    // case.
    size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    void Edit(std::string& s, const std::vector<std::string>& corpus) {
        // The + 1 allows the very end as a place to insert. It is drawn even for edits that don't
        // use it; adding or removing a draw changes all later mutations of a seed.
        const size_t at = Pick(s.size() + 1);
        switch (Pick(8)) {
            case 0:
                // Flips a single bit: 'a' (0x61) with bit 2 flipped becomes 'e' (0x65).
                if (!s.empty()) s[Pick(s.size())] ^= static_cast<char>(1u << Pick(8));
                break;
            case 1:
                s.insert(at, 1, static_cast<char>(Pick(256)));
                break;
            case 2:
                // Removes up to 8 bytes; erase stops at the end of the text by itself.
                if (!s.empty()) s.erase(Pick(s.size()), 1 + Pick(8));
                break;
            case 3: {
                if (s.empty()) break;
                const size_t from = Pick(s.size());
                // Repeats a piece of up to 32 bytes somewhere else in the text.
                s.insert(at, s.substr(from, 1 + Pick(32)));
                break;
            }
            // Two of the eight cases, so about a quarter of the edits insert a token.
            case 4:
            case 5:
                s.insert(at, kTokens[Pick(std::size(kTokens))]);
                break;
            case 6: {
                const std::string& other = corpus[Pick(corpus.size())];
                const size_t from = Pick(other.size() + 1);
                // Joins the start of this text to the tail of another entry, possibly the same
                // one. Either part may be empty.
                s = s.substr(0, at) + other.substr(from);
                break;
            }
            case 7: {
                // Deep nesting around a piece of the input.
                const size_t depth = 1 + Pick(400);
                const bool object = Pick(2) == 0;
                std::string open, close;
                for (size_t i = 0; i < depth; ++i) {
                    open += object ? "{\"k\": " : "[";
                    close += object ? "}" : "]";
                }
                // A depth of 2 inserts [[1]] or {"k": {"k": 1}}. The brackets balance, though the
                // place they land in may not suit them.
                s.insert(at, open + "1" + close);
                break;
            }
        }
    }

    std::mt19937 random_;
    size_t maxLen_;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::string& input) {
    // Points at the caller's string, which must outlive the call. It is cleared afterwards so that
    // a crash between runs does not save an input that had already passed.
    g_current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 1000;
    uint32_t seed = 1;
    size_t maxLen = 1 << 16;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and falls through to the usage
        // message, as an unknown option does.
        if ((arg == "--mutations" || arg == "--seed" || arg == "--max-len") && i + 1 < argc) {
            const long long v = std::atoll(argv[++i]);
            if (arg == "--mutations") mutations = static_cast<long>(v);
            else if (arg == "--seed") seed = static_cast<uint32_t>(v);
            else maxLen = static_cast<size_t>(v);
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: %s [--mutations N] [--seed S] [--max-len BYTES] CORPUS...\n", argv[0]);
            return 2;
        } else {
            inputs.emplace_back(arg);
        }
    }
    std::vector<std::string> corpus;
    for (const auto& in : inputs) {
        if (std::filesystem::is_directory(in)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(in)) {
                if (e.is_regular_file()) files.push_back(e.path());
            }
            std::sort(files.begin(), files.end());  // the same order on every machine
            for (const auto& f : files) corpus.push_back(ReadFile(f));
        } else {
            corpus.push_back(ReadFile(in));
        }
    }
    // With nothing to start from, a single empty text gives the mutator something to pick.
    if (corpus.empty()) corpus.emplace_back();

    const std::string target = std::filesystem::path(argv[0]).filename().string();
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(s, OnCrash);
    // Counts on through both loops: with 3 corpus inputs they are 0 to 2 and the first mutation is
    // 3.
    size_t n = 0;
    auto name = [&](size_t index) {
        std::snprintf(g_crashFile, sizeof g_crashFile, "fuzz-crash-%s-%zu", target.c_str(), index);
    };
    for (const std::string& input : corpus) {
        name(n++);
        Run(input);
    }
    Mutator mutator(seed, maxLen);
    for (long i = 0; i < mutations; ++i) {
        const std::string input = mutator.Mutate(corpus);
        name(n++);
        Run(input);
    }
    // Reached only when each run returned, since a crash ends the process.
    std::printf("%s: %zu corpus inputs and %ld mutations (seed %u) ran cleanly\n", target.c_str(), corpus.size(),
                mutations, seed);
    return 0;
}

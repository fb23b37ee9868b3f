/*
 * Turns the settings table into flat JSON and back, and replaces or sets aside files without
 * leaving half-written ones under their final names. Parse feeds the text to FlatObjectReader,
 * which fills the table as the parser streams events and records what it drops; a number too large
 * even for a double makes Parse blank it out and start over. Serialize writes floats so that they
 * read back as floats. Both the settings and the copies set aside go through WriteAtomically,
 * while MoveAside only renames. Failures come back as a status and a reason, which the caller
 * logs.
 */
#include "engine/platform/PrefsFile.h"

#include "engine/core/Format.h"
#include "engine/data/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <ctime>
#include <set>
#include <system_error>

namespace engine::prefs_file {
namespace {

using Json = nlohmann::json;

std::string ErrnoText(int err) { return std::generic_category().message(err); }

std::string FloatText(float f) {
    char buf[64];
    // Gives the shortest text that reads back as the same float, so 0.1f is written as "0.1". The
    // value must be finite, because infinity and NaN have no JSON form.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string text(buf, r.ptr);
    // "1" would read back as an int.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// Collects a flat object of numbers. Anything but an object is refused at once; inside the object a
// value of another kind is dropped (with the reason) and the rest is kept. A nested value is
// skipped as it streams past, so even a huge one costs no memory.
class FlatObjectReader {
public:
    FlatObjectReader(Table& out, std::vector<DroppedValue>& dropped, const std::set<std::string>& tooLarge)
        : out_(out), dropped_(dropped), tooLarge_(tooLarge) {}

    std::string reason;  // set when the whole file is refused
    // A number too large for a double stops the parser; where it lies, so it can be blanked out.
    bool numberTooLarge = false;
    std::size_t numberStart = 0, numberEnd = 0;
    std::string numberKey;

    bool null() {
        // Parse puts null where such a number stood, so the key tells a blanked number from a null
        // that was really in the file.
        if (tooLarge_.count(key_)) return Drop("is a number too large for any type", false);
        return Drop("null");
    }
    bool boolean(bool) { return Drop("a boolean"); }
    bool string(Json::string_t&) { return Drop("a string"); }
    bool binary(Json::binary_t&) { return Drop("binary data"); }
    bool start_array(std::size_t) { return Enter("an array"); }
    bool end_array() {
        --depth_;
        return true;
    }
    bool start_object(std::size_t) {
        if (depth_ == 0) {
            // The outermost object is the settings object itself; an object met at any greater
            // depth is a value to skip.
            depth_ = 1;
            return true;
        }
        return Enter("an object");
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool key(Json::string_t& k) {
        // Keys inside a skipped value are ignored, so key_ keeps naming the setting that holds it.
        if (depth_ == 1) key_ = k;
        return true;
    }

    bool number_integer(Json::number_integer_t v) { return PutInteger(v >= INT_MIN && v <= INT_MAX, v); }
    bool number_unsigned(Json::number_unsigned_t v) {
        // Values past the range of long long may change in the cast, but PutInteger stores v only
        // when the range test has passed.
        return PutInteger(v <= static_cast<Json::number_unsigned_t>(INT_MAX), static_cast<long long>(v));
    }
    bool number_float(Json::number_float_t, const Json::string_t& raw) {
        // Inside a skipped value the number is ignored and parsing goes on; at depth 0 the whole
        // file is a bare number and is refused.
        if (depth_ != 1) return depth_ > 1 || Fail("holds a number instead of an object");
        // An integer literal past 64 bits arrives here; it is still no int we could hold.
        if (raw.find_first_of(".eE") == std::string::npos) return Drop("is out of int range", false);
        // Parse the text as a float directly: going through double could round twice.
        float f = 0.0f;
        auto r = std::from_chars(raw.data(), raw.data() + raw.size(), f);
        // 1e39 fits a double but no float, so it ends here and is dropped. The whole token must be
        // used up for the value to count.
        if (r.ec != std::errc() || r.ptr != raw.data() + raw.size()) return Drop("is out of float range", false);
        out_[key_] = f;
        return true;
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        // Error 406 is the JSON library's report of a number that overflows a double. Only at
        // depth 1 does key_ name that number, and the size test keeps the subtraction below from
        // wrapping.
        if (ex.id == 406 && depth_ == 1 && position >= token.size()) {
            numberTooLarge = true;
            // The position is just past the token. In {"A":1e999} it is 10 and the token has 5
            // characters, so the number spans offsets 5 to 10, end excluded.
            numberStart = position - token.size();
            numberEnd = position;
            numberKey = key_;
            return false;
        }
        return Fail(Format("not valid JSON: {0}", Excerpt(ex.what(), 300)));
    }

private:
    bool PutInteger(bool inRange, long long v) {
        if (depth_ != 1) return depth_ > 1 || Fail("holds a number instead of an object");
        if (!inRange) return Drop("is out of int range", false);
        // When a key is repeated, the last usable number wins.
        out_[key_] = static_cast<int>(v);
        return true;
    }
    // A value at the top level that is no number: dropped (inside a skipped value: ignored).
    bool Drop(const char* what, bool holds = true) {
        if (depth_ == 0) return Fail(Format("holds {0} instead of an object", what));
        // With holds the text becomes "holds a string instead of a number"; without it, what is
        // already a full phrase such as "is out of int range".
        if (depth_ == 1) dropped_.push_back({key_, holds ? Format("holds {0} instead of a number", what) : what});
        return true;
    }
    bool Enter(const char* what) {
        if (depth_ == 0) return Fail(Format("holds {0} instead of an object", what));
        // The nested value is reported once, here, before the depth rises; everything inside it
        // then passes silently. In {"A":[1,[2]],"B":3} the depth goes 2, 3, 2, 1, and B is stored
        // as usual.
        if (depth_ == 1) Drop(what);
        ++depth_;
        return true;
    }
    bool Fail(std::string why) {
        if (reason.empty()) reason = std::move(why);
        // Returning false stops the parser, while a dropped value returns true so that the rest is
        // still read.
        return false;
    }

    Table& out_;
    std::vector<DroppedValue>& dropped_;
    const std::set<std::string>& tooLarge_;
    std::string key_;
    int depth_ = 0;  // 1 inside the settings object, more inside a value being skipped
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the text, so the loop goes on with what is left.
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        std::uint32_t cp = 0;
        // C0 and C1 are left out because they could only start an overlong form of a one-byte
        // character.
        if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07u;
        else return false;
        // Tested before the continuation bytes are read, so a sequence cut off at the end is
        // refused without reading past the text.
        if (text.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Refuses overlong forms such as E0 80 80, and the surrogate range, which is not valid in
        // UTF-8.
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        // The lead byte F4 can still pass the last code point: F4 90 80 80 gives 0x110000.
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

std::string Serialize(const Table& table) {
    if (table.empty()) return "{}\n";
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : table) {
        if (!first) out += ",\n";
        first = false;
        out += "  ";
        // The library adds the quotes and escapes. It throws on a key that is not valid UTF-8,
        // which is why keys are checked before they are stored.
        out += Json(key).dump();
        out += ": ";
        if (const int* i = std::get_if<int>(&value)) out += std::to_string(*i);
        else out += FloatText(std::get<float>(value));
    }
    out += "\n}\n";
    return out;
}

std::optional<Table> Parse(std::string_view text, std::string& reason, std::vector<DroppedValue>& dropped) {
    // Each number too large for a double is blanked out and the text read again; a few are a typo,
    // many are not our file.
    constexpr int kMaxBlanked = 16;
    std::string blanked;
    std::set<std::string> tooLarge;
    for (int attempt = 0;; ++attempt) {
        Table table;
        // Every attempt reads from the start again with a new table, so drops noted by the attempt
        // before would be listed twice.
        dropped.clear();
        FlatObjectReader reader(table, dropped, tooLarge);
        bool ok = false;
        try {
            ok = Json::sax_parse(attempt == 0 ? text : std::string_view(blanked), &reader);
        } catch (const std::exception& e) {
            reader.reason = Format("not valid JSON: {0}", Excerpt(e.what(), 300));
        }
        if (ok) return table;
        // Attempts 0 to 15 may each blank one number, so a file with 16 of them is still read and
        // the 17th refuses it.
        if (reader.numberTooLarge && attempt < kMaxBlanked) {
            if (attempt == 0) blanked = std::string(text);
            // The offsets belong to the text just parsed, which from the second attempt on is
            // blanked itself. {"A":1e999} becomes {"A":null}, and the next pass drops A with the
            // right reason.
            blanked.replace(reader.numberStart, reader.numberEnd - reader.numberStart, "null");
            tooLarge.insert(reader.numberKey);
            continue;
        }
        if (reader.numberTooLarge) reader.reason = "too many numbers too large for any type";
        reason = reader.reason.empty() ? std::string("not valid JSON") : reader.reason;
        dropped.clear();
        return std::nullopt;
    }
}

ReadStatus ReadAll(const std::filesystem::path& file, std::string& text, std::string& reason) {
    switch (ReadTextFile(file, kMaxFileBytes, text, reason)) {
        case TextFileStatus::Ok: return ReadStatus::Ok;
        case TextFileStatus::Missing: return ReadStatus::Missing;
        case TextFileStatus::Refused: break;
    }
    return ReadStatus::Unreadable;
}

bool WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& reason) {
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent, and an empty path could be neither created nor opened for
    // the sync below.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        reason = Format("cannot create folder {0}: {1}", folder.string(), ec.message());
        return false;
    }

    std::filesystem::path tmp = file;
    tmp += ".tmp";
    // A tmp file left by a crash is simply truncated here.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = Format("cannot create {0}: {1}", tmp.string(), ErrnoText(errno));
        return false;
    }
    const char* step = nullptr;
    // The data must be on disk before the rename; otherwise a power cut could leave the final name
    // on incomplete content.
    if (!WriteAll(fd, text)) step = "write";
    else if (::fsync(fd) != 0) step = "sync";
    // Saved at once because close may overwrite errno. It is used only when a step has failed.
    int err = errno;
    // The descriptor is closed after a failed step too, but a close error counts only if nothing
    // failed before it.
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (step) {
        reason = Format("cannot {0} {1}: {2}", step, tmp.string(), ErrnoText(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // The tmp file is in the same folder, so this stays on one file system and swaps old for new
    // in a single step.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        reason = Format("cannot rename {0} to {1}: {2}", tmp.string(), file.string(), ErrnoText(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Without this the rename itself may not survive a power cut.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
        // The new content already has its final name here; false means only that the rename may
        // not be on disk yet. The message is built before the close, which could change errno.
        reason = Format("cannot sync folder {0}: {1}", folder.string(), ErrnoText(errno));
        if (dfd >= 0) ::close(dfd);
        return false;
    }
    ::close(dfd);
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    // The fixed width makes names sort by time. The 16 characters and the terminator fit in buf.
    const size_t n = std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(buf, n);
}

std::filesystem::path CorruptName(const std::filesystem::path& file, std::string_view stamp,
                                  const std::function<bool(const std::filesystem::path&)>& taken) {
    std::filesystem::path base = file;
    base += ".corrupt-";
    base += std::string(stamp);
    if (!taken(base)) return base;
    // Two files set aside within the same second get the plain name and then "-2", "-3" and so on.
    // The loop ends only when taken says no.
    for (int n = 2;; ++n) {
        std::filesystem::path candidate = base;
        candidate += "-";
        candidate += std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

namespace {
std::filesystem::path FreeCorruptName(const std::filesystem::path& file) {
    return CorruptName(file, UtcStamp(), [](const std::filesystem::path& p) {
        std::error_code ec;
        // A dangling link still occupies the name. On any other error the caller's write reports it.
        const auto status = std::filesystem::symlink_status(p, ec);
        return !ec && status.type() != std::filesystem::file_type::not_found;
    });
}
}  // namespace

bool CopyAside(const std::filesystem::path& file, std::string_view text, std::filesystem::path& target,
               std::string& reason) {
    // target is set before anything can fail, so the caller can name it in the log either way.
    target = FreeCorruptName(file);
    return WriteAtomically(target, text, reason);
}

bool MoveAside(const std::filesystem::path& file, std::filesystem::path& target, std::string& reason) {
    target = FreeCorruptName(file);
    // A rename silently replaces an existing target, so a free name is looked for first. Keeping
    // it in the same folder avoids crossing file systems.
    if (::rename(file.c_str(), target.c_str()) != 0) {
        reason = ErrnoText(errno);
        return false;
    }
    return true;
}

}  // namespace engine::prefs_file

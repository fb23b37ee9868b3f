/*
 * Keeps one process-wide table of settings in memory and mirrors it to a file. Setters mark the
 * store dirty only on a real change, and both kinds of save do nothing while it is clean or has no
 * file; otherwise they end in Write. Open attaches the path before it reads, so a missing file is
 * simply created by the first save after a change. A file with some bad values goes through
 * Salvage, and an unusable one is moved aside. If setting the old file aside fails, the store
 * remembers it and Write tries once more before replacing the file.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/data/TextFile.h"
#include "engine/platform/PrefsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

namespace engine {
namespace {

using prefs_file::Table;
using prefs_file::Value;

struct Store {
    Table table;
    std::filesystem::path file;
    bool dirty = false;
    // The file read at Open could not be set aside yet (moved when unusable, copied when some of
    // its values were dropped): the next save tries again before it replaces the file.
    enum class Aside { None, Move, Copy };
    Aside pendingAside = Aside::None;
    std::string asideText;  // what to copy aside
    // When the last write was tried (s of SteadySeconds) and whether it failed.
    double lastAttempt = 0.0;
    bool lastFailed = false;
    // Writes the end of a frame may still make at once, refilled at kAutosaveRate.
    double writeTokens = PlayerPrefs::kAutosaveBurst;
    double refilledAt = 0.0;
    bool clockStarted = false;
};

// Built on first use, so the order in which other statics are initialised does not matter. There
// is no lock, so calls must not overlap between threads.
Store& State() {
    static Store store;
    return store;
}

// -0.0 and 0.0 are different settings values; comparing bits also keeps NaN out of the question.
bool SameValue(const Value& a, const Value& b) {
    // A change of type is a change even when the numbers match: int 1 and float 1.0 are different
    // settings, because the getters look at the type.
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

void Put(std::string_view key, Value value) {
    // Checked before anything is stored: one bad key in the table would make Serialize throw, and
    // then no other setting could be saved either.
    if (!prefs_file::IsValidUtf8(key)) {
        Debug::LogError("PlayerPrefs: a key that is not valid UTF-8 cannot be stored; the value is dropped");
        return;
    }
    Store& s = State();
    auto it = s.table.find(key);
    if (it == s.table.end()) {
        s.table.emplace(std::string(key), value);
    } else {
        // Setting the same value again leaves dirty alone, so code that sets a value every frame
        // causes no writes.
        if (SameValue(it->second, value)) return;
        it->second = value;
    }
    s.dirty = true;
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
    const Store& s = State();
    auto it = s.table.find(key);
    if (it == s.table.end()) return defaultValue;
    // There is no conversion between the types: after SetInt("Coins", 5), GetFloat("Coins") gives
    // the default, not 5.0.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The call returns 0 with a null found when the user has no entry, so both are tested. pw_dir
    // points into buf, so it must be copied into the returned string before buf goes away.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs just before the settings file is replaced, the last moment its old content is still there.
void RetryAside(Store& s) {
    std::filesystem::path target;
    std::string reason;
    const bool moved = s.pendingAside == Store::Aside::Move;
    const bool ok = moved ? prefs_file::MoveAside(s.file, target, reason)
                          : prefs_file::CopyAside(s.file, s.asideText, target, reason);
    if (ok) {
        Debug::LogWarning(Format("PlayerPrefs: {0} the settings file {1} as it was to {2}", moved ? "moved" : "copied",
                                 s.file.string(), target.string()));
    } else {
        Debug::LogWarning(Format("PlayerPrefs: still cannot {0} {1} to {2} ({3}); this save replaces it",
                                 moved ? "move" : "copy", s.file.string(), target.string(), reason));
    }
    // Cleared whether or not it worked, so the save is held up by one try only. Once the file is
    // replaced, a later move would take the new settings away instead of the old ones.
    s.pendingAside = Store::Aside::None;
    s.asideText.clear();
}

// Credits the time since the last call, up to the burst. From 0 tokens, 0.25 s earns 0.5, too
// little for a write; 0.5 s earns the whole token needed.
void Refill(Store& s, double now) {
    if (s.clockStarted) {
        // The first call only starts the clock. A time earlier than the last one counts as no time
        // at all, so it never takes tokens away.
        const double elapsed = std::max(0.0, now - s.refilledAt);
        s.writeTokens = std::min(PlayerPrefs::kAutosaveBurst, s.writeTokens + elapsed * PlayerPrefs::kAutosaveRate);
    }
    s.clockStarted = true;
    s.refilledAt = now;
}

void Write(Store& s, double now) {
    // SaveAtEndOfFrame has already refilled with the same time; the second call then sees 0 s
    // elapsed and credits nothing twice.
    Refill(s, now);
    // Save writes even without a token, so the count stops at zero instead of going into debt. It
    // still uses up a token the end of a frame could have had.
    s.writeTokens = std::max(0.0, s.writeTokens - 1.0);
    s.lastAttempt = now;
    try {
        if (s.pendingAside != Store::Aside::None) RetryAside(s);
        std::string reason;
        if (prefs_file::WriteAtomically(s.file, prefs_file::Serialize(s.table), reason)) {
            // Cleared only once the file is replaced; on either kind of failure the changes stay
            // pending.
            s.dirty = false;
            s.lastFailed = false;
            return;
        }
        Debug::LogError(Format("PlayerPrefs: could not save the settings to {0}: {1}", s.file.string(), reason));
    } catch (const std::exception& e) {
        Debug::LogError(Format("PlayerPrefs: could not save the settings to {0}: {1}", s.file.string(), e.what()));
    }
    s.lastFailed = true;
}

// "\"Coins\" holds a string instead of a number, ..." for the log, at most a handful.
std::string Describe(const std::vector<prefs_file::DroppedValue>& dropped) {
    constexpr size_t kShown = 5;
    std::string out;
    for (size_t i = 0; i < dropped.size() && i < kShown; ++i) {
        out += (i ? ", \"" : "\"") + Excerpt(dropped[i].key) + "\" " + dropped[i].why;
    }
    // With 7 dropped values the first five are described, followed by "and 2 more".
    if (dropped.size() > kShown) out += Format(" and {0} more", dropped.size() - kShown);
    return out;
}

// Some values of the file were unusable: the rest is kept, the file as it was is copied aside and
// the cleaned store replaces it at once.
void Salvage(Store& s, const std::string& text, const std::vector<prefs_file::DroppedValue>& dropped) {
    const std::string what = Format("PlayerPrefs: dropped {0} unusable value{1} from {2} ({3}) and kept the other {4}",
                                    dropped.size(), dropped.size() == 1 ? "" : "s", s.file.string(),
                                    Describe(dropped), s.table.size());
    // Leaving values out is itself a change, so the cleaned table gets written even if no setter
    // is called afterwards.
    s.dirty = true;
    std::filesystem::path target;
    std::string reason;
    if (prefs_file::CopyAside(s.file, text, target, reason)) {
        Debug::LogWarning(Format("{0}; the file as it was is kept as {1}", what, target.string()));
    } else {
        // The file on disk is still the only copy of the old content, so nothing is written now;
        // the text is held for the next save to copy.
        s.pendingAside = Store::Aside::Copy;
        s.asideText = text;
        Debug::LogError(Format("{0}; could not keep the file as it was as {1} ({2}), the next save tries again",
                               what, target.string(), reason));
        return;
    }
    Write(s, SteadySeconds());
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Debug::LogError(Format("PlayerPrefs: {0} cannot be stored under \"{1}\"; the old value stays", value,
                               std::string(key)));
        return;
    }
    Put(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    const Store& s = State();
    return s.table.find(key) != s.table.end();
}

void PlayerPrefs::Save() {
    Store& s = State();
    if (s.file.empty() || !s.dirty) return;
    Write(s, SteadySeconds());
}

void PlayerPrefs::SaveAtEndOfFrame() { SaveAtEndOfFrame(SteadySeconds()); }

void PlayerPrefs::SaveAtEndOfFrame(double now) {
    Store& s = State();
    if (s.file.empty() || !s.dirty) return;
    // After a failure at 10 s, frames before 15 s skip the write. Save does not look at this
    // delay.
    if (s.lastFailed && now - s.lastAttempt < kRetryInterval) return;
    // Must come before the test: with the bucket empty, Write and its own refill are never
    // reached, so no token would ever be earned.
    Refill(s, now);
    if (s.writeTokens < 1.0) return;
    Write(s, now);
}

std::filesystem::path PlayerPrefs::DefaultPath() {
    std::filesystem::path base;
    // "/data" gives "/data/skyramp/prefs.json"; an unset, empty or relative value falls back to
    // the home folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "skyramp" / "prefs.json";
}

void PlayerPrefs::Open(const std::filesystem::path& file) {
    // Pending changes must reach the old path before the reset forgets both.
    if (!State().file.empty()) Close();
    ResetInMemory();
    if (file.empty()) {
        Debug::LogWarning("PlayerPrefs: no place to keep the settings; they last only until exit");
        return;
    }
    Store& s = State();
    s.file = file;

    std::string text;
    std::string reason;
    switch (prefs_file::ReadAll(file, text, reason)) {
        case prefs_file::ReadStatus::Missing:
            return;  // first run
        case prefs_file::ReadStatus::Unreadable:
            reason = "cannot read it: " + reason;
            break;
        case prefs_file::ReadStatus::Ok:
            try {
                std::vector<prefs_file::DroppedValue> dropped;
                // An object without entries gives an empty table and still counts as success; only
                // a missing result goes on to the move below.
                if (auto table = prefs_file::Parse(text, reason, dropped)) {
                    s.table = std::move(*table);
                    if (!dropped.empty()) Salvage(s, text, dropped);
                    return;
                }
            } catch (const std::exception& e) {
                reason = e.what();
            }
            break;
    }

    std::filesystem::path target;
    std::string moveError;
    if (prefs_file::MoveAside(file, target, moveError)) {
        Debug::LogWarning(Format("PlayerPrefs: the settings file {0} is unusable ({1}); moved it to {2} and "
                                 "starting from defaults",
                                 file.string(), reason, target.string()));
    } else {
        // Left in place; the next save tries the move again before it replaces the file.
        s.pendingAside = Store::Aside::Move;
        Debug::LogError(Format("PlayerPrefs: the settings file {0} is unusable ({1}) and could not be moved to "
                               "{2} ({3}); starting from defaults, the file stays until the next save",
                               file.string(), reason, target.string(), moveError));
    }
}

void PlayerPrefs::Close() {
    Save();
    ResetInMemory();
}

std::filesystem::path PlayerPrefs::Path() { return State().file; }

// A fresh Store also resets the write budget, the retry delay and any pending move or copy, so
// nothing from the previous file carries over.
void PlayerPrefs::ResetInMemory() { State() = Store{}; }

}  // namespace engine

#include "engine/platform/PlayerPrefs.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <bit>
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
    // A bad file is still in place because moving it aside failed: try again before replacing it.
    bool badFileInPlace = false;
};

Store& State() {
    static Store store;
    return store;
}

// -0.0 and 0.0 are different settings values; comparing bits also keeps NaN out of the question.
bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

void Put(std::string_view key, Value value) {
    if (!prefs_file::IsValidUtf8(key)) {
        Debug::LogError("PlayerPrefs: a key that is not valid UTF-8 cannot be stored; the value is dropped");
        return;
    }
    Store& s = State();
    auto it = s.table.find(key);
    if (it == s.table.end()) {
        s.table.emplace(std::string(key), value);
    } else {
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
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

void RetryMoveAside(Store& s) {
    std::filesystem::path target;
    std::string reason;
    if (prefs_file::MoveAside(s.file, target, reason)) {
        Debug::LogWarning(Format("PlayerPrefs: moved the unusable settings file {0} to {1}", s.file.string(),
                                 target.string()));
    } else {
        Debug::LogWarning(Format("PlayerPrefs: still cannot move {0} to {1} ({2}); this save replaces it",
                                 s.file.string(), target.string(), reason));
    }
    s.badFileInPlace = false;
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
    try {
        if (s.badFileInPlace) RetryMoveAside(s);
        std::string reason;
        if (prefs_file::WriteAtomically(s.file, prefs_file::Serialize(s.table), reason)) {
            s.dirty = false;
        } else {
            Debug::LogError(Format("PlayerPrefs: could not save the settings to {0}: {1}", s.file.string(), reason));
        }
    } catch (const std::exception& e) {
        Debug::LogError(Format("PlayerPrefs: could not save the settings to {0}: {1}", s.file.string(), e.what()));
    }
}

std::filesystem::path PlayerPrefs::DefaultPath() {
    std::filesystem::path base;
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
                if (auto table = prefs_file::Parse(text, reason)) {
                    s.table = std::move(*table);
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
        s.badFileInPlace = true;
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

void PlayerPrefs::ResetInMemory() {
    Store& s = State();
    s.table.clear();
    s.file.clear();
    s.dirty = false;
    s.badFileInPlace = false;
}

}  // namespace engine

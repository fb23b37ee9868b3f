#pragma once
// The stored settings: ints and floats under case-sensitive keys that survive restarts.
//
// The executable opens DefaultPath() at start-up, saves the changes of each frame at its end
// (PrefsAutosave) and calls Close() at an orderly exit. Until a file is opened (unit tests of game
// code) the store lives in memory only and Save() writes nothing.
// On disk it is a flat JSON object, replaced atomically on every write, so a crash or a kill
// leaves the old or the new content. A file that cannot be read or is no JSON object is moved
// aside to `prefs.json.corrupt-<UTC time>`, logged with both paths, and the game starts from
// defaults. A file with some unusable values (a string, an int out of range) keeps every usable
// one: the file as it was is copied aside, the bad values are logged and left out.
#include <filesystem>
#include <string_view>

namespace engine {

// Keys must be valid UTF-8 (they are JSON strings on disk); a setter refuses any other key with an
// error.
class PlayerPrefs {
public:
    // Each getter returns the default also when the key holds the other type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // Infinity and NaN have no JSON form: they are refused with an error and the old value stays.
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    // Writes the file if anything changed since the last write; logs an error on failure (the
    // changes stay pending for the next Save) and never throws.
    static void Save();
    // The end of every frame: writes what changed during it, so a change is on disk by the end of
    // its frame. Writes are rationed so that a slider dragged every frame costs a couple of writes
    // a second, not one per frame: up to kAutosaveBurst in quick succession, then kAutosaveRate a
    // second; changes that must wait go out with a later frame's write. After a failed write the
    // next try waits kRetryInterval.
    static constexpr double kAutosaveBurst = 4.0;  // writes
    static constexpr double kAutosaveRate = 2.0;   // writes per second, once the burst is spent
    static constexpr double kRetryInterval = 5.0;  // s
    static void SaveAtEndOfFrame();
    static void SaveAtEndOfFrame(double nowSeconds);  // on the steady clock (tests pass their own)

    // $XDG_DATA_HOME/skyramp/prefs.json, else $HOME/.local/share/skyramp/prefs.json (a relative
    // XDG_DATA_HOME is ignored, as the XDG rules say). Empty when no home folder is known.
    static std::filesystem::path DefaultPath();
    // Saves pending changes to the file open so far, then replaces the whole store with `file`'s
    // content. A missing file is a first run and starts empty. An empty path keeps the store in
    // memory (with a warning).
    static void Open(const std::filesystem::path& file);
    // Save() then detach: the store becomes empty and in-memory.
    static void Close();
    // Empty while no file is attached.
    static std::filesystem::path Path();
    // For tests: drop every value and detach from any file without writing anything.
    static void ResetInMemory();
};

}  // namespace engine

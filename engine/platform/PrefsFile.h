#pragma once
// The on-disk side of PlayerPrefs: the JSON text of the store, reading it back, the atomic write and
// moving a bad file out of the way. Kept apart so the store itself only deals with values.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::prefs_file {

using Value = std::variant<int, float>;
using Table = std::map<std::string, Value, std::less<>>;

// Keys are written as JSON strings, so they must be valid UTF-8 (no overlong forms, no surrogates)
// or the file would not read back.
bool IsValidUtf8(std::string_view text);

// A flat, pretty-printed object with sorted keys; ints as JSON integers, floats in their shortest
// exact form and always with a decimal point or an exponent, so each value keeps its type.
// Floats must be finite (JSON has no infinity or NaN).
std::string Serialize(const Table& table);

// A value of the file that could not be kept, and why.
struct DroppedValue {
    std::string key;
    std::string why;  // "holds a string instead of a number", "is out of int range", ...
};

// Reads what Serialize writes (and hand-edited files of the same shape). A file that is no JSON
// object at all gives nullopt and the reason. Inside an object, a value that is no int or float is
// left out and listed in `dropped`, so one bad value never costs the rest; of a key given twice
// the last usable value counts.
std::optional<Table> Parse(std::string_view text, std::string& reason, std::vector<DroppedValue>& dropped);

// Far above what the game stores (a few hundred bytes); a larger file is not ours.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;

enum class ReadStatus { Ok, Missing, Unreadable };
// The whole file into `text`; `reason` says why when it is Unreadable. Only a regular file of at
// most kMaxFileBytes is read: a FIFO or a link to a device is Unreadable at once.
ReadStatus ReadAll(const std::filesystem::path& file, std::string& text, std::string& reason);

// Creates the folder, writes `<file>.tmp`, syncs it, renames it over `file` and syncs the folder, so
// a crash at any moment leaves either the old or the new content. False and the reason on failure.
bool WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& reason);

// "20261223T120455Z" for the current time.
std::string UtcStamp();
// `<file>.corrupt-<stamp>`, then "-2", "-3", ... appended while `taken` says the name is in use.
std::filesystem::path CorruptName(const std::filesystem::path& file, std::string_view stamp,
                                  const std::function<bool(const std::filesystem::path&)>& taken);
// Renames `file` to a free corrupt name, stored in `target` (also on failure, for the log).
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& target, std::string& reason);
// Writes `text` (the file as it was read) to a free corrupt name beside `file`, leaving `file` in
// place until a clean copy replaces it.
bool CopyAside(const std::filesystem::path& file, std::string_view text, std::filesystem::path& target,
               std::string& reason);

}  // namespace engine::prefs_file

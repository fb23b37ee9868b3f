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

// Reads what Serialize writes (and hand-edited files of the same shape). Anything else (broken
// JSON, not an object, a value that is no int or float) gives nullopt and the reason.
std::optional<Table> Parse(std::string_view text, std::string& reason);

enum class ReadStatus { Ok, Missing, Unreadable };
// The whole file into `text`; `reason` says why when it is Unreadable.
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

}  // namespace engine::prefs_file

#pragma once
// A parsed JSON content file that remembers the line of every value, so content errors can say
// exactly where they are.
//
// Refused with "file:line:col: problem": broken JSON, a number too large for a double, a key given
// twice in one object, nesting deeper than kMaxDepth, and (Load) a file that is not a regular file
// or is larger than kMaxContentFileBytes.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

namespace engine {

using Json = nlohmann::json;

class JsonSource {
public:
    // Objects and arrays inside each other; content needs a few dozen at most.
    static constexpr int kMaxDepth = 256;

    // Reads and parses a file. On failure returns false with "file:line:col: problem" in error.
    bool Load(const std::filesystem::path& file, std::string displayName, std::string& error);
    bool Parse(std::string text, std::string displayName, std::string& error);

    const Json& root() const { return root_; }
    const std::string& name() const { return name_; }
    // 1-based line where the value starts (for object members, where its key is); 0 if unknown.
    int LineOf(const Json& value) const;
    // "file:line" of a value ("file" alone when the line is unknown), the start of a content error.
    std::string Where(const Json& value) const;

private:
    std::string name_;
    Json root_;
    std::unordered_map<const Json*, int> lines_;
};

}  // namespace engine

#include "engine/data/JsonSource.h"

#include <fstream>
#include <sstream>

#include "engine/core/Format.h"

namespace engine {

namespace {

// Walks the text alongside the parsed tree and records where each value starts. The text has
// already parsed, so the scanner can be simple; it also rejects duplicate keys, which the parser
// would silently collapse.
class LineScanner {
public:
    LineScanner(const std::string& text, std::unordered_map<const Json*, int>& lines)
        : s_(text), lines_(lines) {}

    bool Scan(const Json& root, std::string& error) {
        SkipSpace();
        if (!Value(root, line_)) {
            error = error_;
            return false;
        }
        return true;
    }

private:
    void SkipSpace() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') ++line_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++pos_;
            else break;
        }
    }
    std::string ReadString() {
        std::string out;
        ++pos_;  // opening quote
        while (pos_ < s_.size() && s_[pos_] != '"') {
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) {
                out += s_[pos_];
                ++pos_;
            }
            out += s_[pos_++];
        }
        ++pos_;  // closing quote
        return out;
    }
    bool Value(const Json& v, int line) {
        lines_[&v] = line;
        SkipSpace();
        if (pos_ >= s_.size()) return true;
        const char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            std::unordered_map<std::string, int> seen;
            SkipSpace();
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            while (pos_ < s_.size()) {
                SkipSpace();
                const int keyLine = line_;
                const std::string raw = ReadString();
                const std::string key = Json::parse("\"" + raw + "\"").get<std::string>();
                if (auto it = seen.find(key); it != seen.end()) {
                    error_ = Format("{0}: duplicate key \"{1}\" (first on line {2})", keyLine, key, it->second);
                    return false;
                }
                seen[key] = keyLine;
                SkipSpace();
                ++pos_;  // ':'
                SkipSpace();
                auto member = v.find(key);
                if (member == v.end() || !Value(*member, keyLine)) return member != v.end() ? false : true;
                SkipSpace();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                ++pos_;  // '}'
                break;
            }
            return true;
        }
        if (c == '[') {
            ++pos_;
            SkipSpace();
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            size_t index = 0;
            while (pos_ < s_.size()) {
                SkipSpace();
                if (index >= v.size() || !Value(v[index], line_)) return index < v.size() ? false : true;
                ++index;
                SkipSpace();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                ++pos_;  // ']'
                break;
            }
            return true;
        }
        if (c == '"') {
            ReadString();
            return true;
        }
        // number, true, false, null
        while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']' &&
               s_[pos_] != ' ' && s_[pos_] != '\n' && s_[pos_] != '\t' && s_[pos_] != '\r') {
            ++pos_;
        }
        return true;
    }

    const std::string& s_;
    std::unordered_map<const Json*, int>& lines_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace

bool JsonSource::Load(const std::filesystem::path& file, std::string displayName, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = Format("{0}: cannot open file", displayName);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), std::move(displayName), error);
}

bool JsonSource::Parse(std::string text, std::string displayName, std::string& error) {
    name_ = std::move(displayName);
    lines_.clear();
    try {
        root_ = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column.
        const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        int line = 1, col = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error = Format("{0}:{1}:{2}: invalid JSON: {3}", name_, line, col, what);
        return false;
    }
    LineScanner scanner(text, lines_);
    std::string scanError;
    if (!scanner.Scan(root_, scanError)) {
        error = Format("{0}:{1}", name_, scanError);
        return false;
    }
    return true;
}

int JsonSource::LineOf(const Json& value) const {
    auto it = lines_.find(&value);
    return it == lines_.end() ? 0 : it->second;
}

std::string JsonSource::Where(const Json& value) const {
    const int line = LineOf(value);
    return line > 0 ? name_ + ":" + std::to_string(line) : name_;
}

}  // namespace engine

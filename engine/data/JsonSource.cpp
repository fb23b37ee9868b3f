#include "engine/data/JsonSource.h"

#include <deque>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Format.h"
#include "engine/data/TextFile.h"

namespace engine {

namespace {

struct LineCol {
    int line = 1, col = 1;
};

LineCol At(const std::string& text, size_t offset) {
    LineCol lc;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++lc.line;
            lc.col = 1;
        } else {
            ++lc.col;
        }
    }
    return lc;
}

bool StartsWithBom(const std::string& text) { return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// Builds the tree as the library's own builder does, but turns every failure (syntax, a number out
// of range, too deep) into a recorded error instead of an exception, and stops descending past
// kMaxDepth so a hostile file never builds a huge tree.
class DomBuilder {
public:
    explicit DomBuilder(Json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool b) { return dom_.boolean(b); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) { return dom_.number_float(v, text); }
    bool string(Json::string_t& s) { return dom_.string(s); }
    bool binary(Json::binary_t& b) { return dom_.binary(b); }
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(Json::string_t& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        failed = true;
        errorPosition = position;
        if (ex.id == 406) {
            // A number beyond a double: point at its start.
            errorPosition = position >= token.size() ? position - token.size() + 1 : position;
            message = "number " + Excerpt(token) + " is too large";
            return false;
        }
        std::string what = ex.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        message = "invalid JSON: " + Excerpt(what, 300);
        return false;
    }

    bool failed = false;
    bool tooDeep = false;
    std::size_t errorPosition = 0;  // 1-based byte offset of the problem
    std::string message;

private:
    bool Deeper() {
        if (++depth_ <= JsonSource::kMaxDepth) return true;
        tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
};

// Offset of the bracket that opens nesting level `limit + 1`. The text up to it has parsed, so a
// plain bracket count that skips strings finds it.
size_t TooDeepAt(const std::string& text, int limit) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return text.size();
}

// Walks the text alongside the parsed tree and records where each value starts. The text has
// already parsed, so the scanner only tells tokens apart. It keeps its own stack (a file may nest
// as deep as kMaxDepth) and never trusts the tree to match the text: a key given twice is reported
// when its second occurrence shows up, and until then the first occurrence is scanned against
// whatever the parser kept (the last one), which may be a different kind of value.
class LineScanner {
public:
    LineScanner(const std::string& text, std::unordered_map<const Json*, int>& lines) : s_(text), lines_(lines) {
        lines_.reserve(text.size() / 8);  // about a value for every eight bytes of content
    }

    // False with "line: problem" in error.
    bool Scan(const Json& root, std::string& error) {
        if (StartsWithBom(s_)) pos_ = 3;
        SkipSpace();
        const Json* value = &root;
        int line = line_;
        while (pos_ < s_.size()) {
            if (value) lines_[value] = line;
            const char c = s_[pos_];
            bool complete = true;
            if (c == '{' || c == '[') {
                ++pos_;
                const bool object = c == '{';
                const bool matches = value && (object ? value->is_object() : value->is_array());
                stack_.push_back({matches ? value : nullptr, object});
                SkipSpace();
                if (pos_ < s_.size() && s_[pos_] == (object ? '}' : ']')) {
                    ++pos_;
                    stack_.pop_back();
                } else {
                    complete = false;
                }
            } else if (c == '"') {
                SkipString();
            } else {
                SkipScalar();
            }
            // After a whole value: close every container that ends here, then step to the next
            // member or element.
            while (complete) {
                if (stack_.empty()) return true;
                SkipSpace();
                if (pos_ >= s_.size()) return true;
                if (s_[pos_] == ',') {
                    ++pos_;
                    complete = false;
                } else {
                    ++pos_;  // '}' or ']'
                    stack_.pop_back();
                }
            }
            if (!NextElement(value, line, error)) return false;
        }
        return true;
    }

private:
    // The keys an object has shown so far, with their lines: a short list looked through in
    // order (most objects have a handful of keys), and an index once it grows long.
    class Keys {
    public:
        // The line of an earlier occurrence, or 0.
        int Find(std::string_view key) const {
            if (!index_.empty()) {
                auto it = index_.find(key);
                return it == index_.end() ? 0 : it->second;
            }
            for (const auto& [k, line] : list_) {
                if (k == key) return line;
            }
            return 0;
        }
        void Add(std::string_view key, int line) {
            list_.emplace_back(key, line);
            if (list_.size() == kIndexFrom) {
                for (const auto& [k, l] : list_) index_.emplace(k, l);
            } else if (list_.size() > kIndexFrom) {
                index_.emplace(key, line);
            }
        }

    private:
        static constexpr size_t kIndexFrom = 16;
        std::vector<std::pair<std::string_view, int>> list_;
        std::unordered_map<std::string_view, int> index_;
    };
    struct Level {
        const Json* node;  // null when the tree holds something else here
        bool object;
        size_t index = 0;
        Keys keys;  // for objects
    };

    // Moves to the start of the next member's value (objects) or element (arrays).
    bool NextElement(const Json*& value, int& line, std::string& error) {
        Level& top = stack_.back();
        SkipSpace();
        if (!top.object) {
            value = top.node && top.index < top.node->size() ? &(*top.node)[top.index] : nullptr;
            ++top.index;
            line = line_;
            return true;
        }
        const int keyLine = line_;
        const std::string_view key = ReadKey();
        if (const int first = top.keys.Find(key); first > 0) {
            error = Format("{0}: duplicate key \"{1}\" (first on line {2})", keyLine, Excerpt(key), first);
            return false;
        }
        value = nullptr;
        if (top.node) {
            if (auto member = top.node->find(key); member != top.node->end()) value = &*member;
        }
        top.keys.Add(key, keyLine);
        SkipSpace();
        ++pos_;  // ':'
        SkipSpace();
        line = keyLine;
        return true;
    }

    void SkipSpace() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') ++line_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++pos_;
            else break;
        }
    }
    // From the opening quote to past the closing one; false if the string has escapes.
    bool SkipString() {
        bool plain = true;
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            if (s_[pos_] == '\\') {
                plain = false;
                ++pos_;
            }
            ++pos_;
        }
        ++pos_;
        return plain;
    }
    // The key's text: a view into the file, or (with escapes) into a decoded copy kept while
    // the scan runs.
    std::string_view ReadKey() {
        const size_t start = pos_;
        const bool plain = SkipString();
        const size_t end = std::min(pos_, s_.size());
        if (plain) return std::string_view(s_).substr(start + 1, end - start - 2);
        decoded_.push_back(
            Json::parse(s_.begin() + static_cast<std::ptrdiff_t>(start), s_.begin() + static_cast<std::ptrdiff_t>(end))
                .get<std::string>());
        return decoded_.back();
    }
    void SkipScalar() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n' || c == '\t' || c == '\r') break;
            ++pos_;
        }
    }

    const std::string& s_;
    std::unordered_map<const Json*, int>& lines_;
    std::vector<Level> stack_;
    std::deque<std::string> decoded_;  // keys with escapes; a deque keeps them in place
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

bool JsonSource::Load(const std::filesystem::path& file, std::string displayName, std::string& error) {
    std::string text, reason;
    switch (ReadTextFile(file, kMaxContentFileBytes, text, reason)) {
        case TextFileStatus::Ok:
            return Parse(std::move(text), std::move(displayName), error);
        case TextFileStatus::Missing:
            error = Format("{0}: cannot open file", displayName);
            return false;
        case TextFileStatus::Refused:
            break;
    }
    error = Format("{0}: cannot read file: {1}", displayName, reason);
    return false;
}

bool JsonSource::Parse(std::string text, std::string displayName, std::string& error) {
    name_ = std::move(displayName);
    lines_.clear();
    root_ = Json();
    try {
        DomBuilder builder(root_);
        if (!Json::sax_parse(text, &builder) || builder.failed || builder.tooDeep) {
            root_ = Json();
            if (builder.tooDeep) {
                const LineCol at = At(text, TooDeepAt(text, kMaxDepth));
                error = Format("{0}:{1}:{2}: nesting deeper than {3} levels", name_, at.line, at.col, kMaxDepth);
            } else {
                const LineCol at = At(text, builder.errorPosition > 0 ? builder.errorPosition - 1 : 0);
                error = Format("{0}:{1}:{2}: {3}", name_, at.line, at.col,
                               builder.message.empty() ? std::string("invalid JSON") : builder.message);
            }
            return false;
        }
        LineScanner scanner(text, lines_);
        std::string scanError;
        if (!scanner.Scan(root_, scanError)) {
            root_ = Json();
            lines_.clear();
            error = Format("{0}:{1}", name_, scanError);
            return false;
        }
    } catch (const std::exception& e) {
        // The builder reports its failures itself; this is only a last line of defence.
        root_ = Json();
        lines_.clear();
        error = Format("{0}: cannot read the JSON: {1}", name_, Excerpt(e.what(), 300));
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

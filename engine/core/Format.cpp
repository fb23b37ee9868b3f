/*
 * Turns values into text and splices the text into a pattern. Format in the header converts each
 * argument with the matching ToText overload, so FormatList sees nothing but finished strings. A
 * placeholder that cannot be filled is no error and stays in the output as written.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string ToText(std::string_view s) { return std::string(s); }
// A null pointer gives empty text, because building a std::string from null is undefined.
std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
std::string ToText(const std::string& s) { return s; }
std::string ToText(bool b) { return b ? "True" : "False"; }

std::string ToText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Kept apart from the double overload: 0.1f prints as 0.1 here, while widened to double it would
// print as 0.10000000149011612.
std::string ToText(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

std::string ToText(long long i) { return std::to_string(i); }
std::string ToText(unsigned long long i) { return std::to_string(i); }

std::string FormatList(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                size_t index = next;
                bool ok = true;
                if (!inner.empty()) {
                    auto r = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                    // The whole text between the braces must be a number, so {0:x} and {-1} stay
                    // as written.
                    ok = r.ec == std::errc() && r.ptr == inner.data() + inner.size();
                } else {
                    // Only {} moves the counter: "{} {0} {}" with a and b gives "a a b".
                    ++next;
                }
                if (ok && index < args.size()) {
                    out += args[index];
                    // Jumping past the placeholder also means braces inside an argument are not
                    // expanded.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine

#pragma once
// Message formatting with numbered placeholders: Format("[{0}] lost {1}", name, 3).
// "{}" takes the next argument. Braces without a number or with a bad one are kept as written.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

std::string ToText(std::string_view s);
std::string ToText(const char* s);
std::string ToText(const std::string& s);
std::string ToText(bool b);
std::string ToText(double d);  // shortest form that reads back the same: 0.1 -> "0.1", 2 -> "2"
std::string ToText(float f);
std::string ToText(long long i);
std::string ToText(unsigned long long i);
template <typename T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
std::string ToText(T i) {
    if constexpr (std::is_signed_v<T>) return ToText(static_cast<long long>(i));
    else return ToText(static_cast<unsigned long long>(i));
}
template <typename T>
    requires std::is_enum_v<T>
std::string ToText(T e) {
    return ToText(static_cast<long long>(e));
}
// Any type with a ToString() member (vectors, colours, objects).
template <typename T>
    requires requires(const T& t) { t.ToString(); }
std::string ToText(const T& t) {
    return t.ToString();
}

std::string FormatList(std::string_view format, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatList(format, std::vector<std::string>{ToText(args)...});
}

}  // namespace engine

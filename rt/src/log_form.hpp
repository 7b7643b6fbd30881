#pragma once
// The debug form in which enumerations and records appear as log fields, so
// that a log line reads the same whichever module wrote it:
//   a variant without data      Native
//   a variant with one value    NotAServer("1.2.3.4")
//   a variant with named fields Crashed { quit_early: true }
// Numbers print in decimal, texts in double quotes with escapes, lists in
// square brackets, an absent optional as None and a present one as Some(...).

#include <fmt/format.h>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnik::log {

// Text in double quotes with quotes, backslashes and control characters
// escaped. With `escape_c1`, the C1 controls U+0080 to U+009F are escaped too.
inline std::string quote_escaped(std::string_view text, bool escape_c1) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += fmt::format("\\u{{{:x}}}", c);
            } else if (escape_c1 && c == 0xC2 && i + 1 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
                out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
                ++i;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
    return out;
}

inline std::string debug_form(std::string_view text) {
    return quote_escaped(text, false);
}
inline std::string debug_form(const std::string& text) {
    return debug_form(std::string_view(text));
}
inline std::string debug_form(const char* text) {
    return debug_form(std::string_view(text));
}
inline std::string debug_form(bool b) {
    return b ? "true" : "false";
}
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string debug_form(T n) {
    return fmt::format("{}", n);
}
template <std::floating_point T>
std::string debug_form(T n) {
    return fmt::format("{}", n);
}
// A type with its own form provides `std::string debug_form(const T&)` in
// its namespace; it is found by argument-dependent lookup.
template <class T>
std::string debug_form(const std::optional<T>& v) {
    using tarnik::log::debug_form;
    return v ? "Some(" + debug_form(*v) + ")" : "None";
}
template <class T>
std::string debug_form(const std::vector<T>& list) {
    using tarnik::log::debug_form;
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i)
            out += ", ";
        out += debug_form(list[i]);
    }
    return out + "]";
}

// Name(value, ...).
template <class... V>
std::string debug_tuple(std::string_view name, const V&... values) {
    using tarnik::log::debug_form;
    std::string out(name);
    out += '(';
    bool first = true;
    ((out += (first ? "" : ", ") + debug_form(values), first = false), ...);
    return out + ')';
}

// Name { field: value, ... }; the values already in their debug form.
inline std::string
debug_struct(std::string_view name,
             std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::string out(name);
    out += " {";
    bool first = true;
    for (const auto& [field, value] : fields) {
        out += first ? " " : ", ";
        out += field;
        out += ": ";
        out += value;
        first = false;
    }
    return out + " }";
}

} // namespace tarnik::log

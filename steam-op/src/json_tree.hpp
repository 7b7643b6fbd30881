#pragma once
// A JSON value that keeps what the protocol's readers must judge and a
// general-purpose JSON library throws away: object members in their order
// with repeated keys kept, integers apart from floating-point numbers, and
// a floating-point number's own text.

#include "rt/src/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::steam_op {

struct JsonMember;

struct JsonValue {
    enum class Kind : std::uint8_t { Null, Bool, Negative, Unsigned, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t negative = 0;   // Kind::Negative: an integer below 0
    std::uint64_t unsigned_ = 0; // Kind::Unsigned: an integer from 0
    std::string text;            // Kind::String: the text; Kind::Float: the number as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;

    bool is_object() const { return kind == Kind::Object; }
    // The first member with this key, or null.
    const JsonValue* find(std::string_view key) const;
    std::size_t count(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// Nesting deeper than this is refused, so that no input can exhaust the stack.
inline constexpr int max_json_depth = 64;

// Parses one JSON text. The error reads like "parse error at line 1,
// column 5: ...".
Result<JsonValue, std::string> parse_json(std::string_view text);

// Compact JSON text of the value (members in their order).
std::string write_json(const JsonValue& v);

// Appends `s` as a JSON string literal: quotation mark, backslash and control
// characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view s);

} // namespace tarnik::steam_op

/*
 * Parses JSON text into a `JsonValue` tree and writes such a tree back as compact text. The
 * nlohmann parser only supplies events; `TreeBuilder` puts the values together itself, so repeated
 * keys, the order of keys and the spelling of fractional numbers survive. Callers can thus refuse
 * a key given twice, which a map would hide.
 */
#include "steam-op/src/json_tree.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace tarnik::steam_op {

// Returns the first member with that key, or null. The pointer leads into this value and is lost
// when `members` changes.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& m : members)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

std::size_t JsonValue::count(std::string_view key) const {
    std::size_t n = 0;
    for (const auto& m : members)
        n += m.key == key;
    return n;
}

namespace {

using json = nlohmann::json;

// Builds a JsonValue from the parser's events; keeps repeated keys.
class TreeBuilder {
public:
    JsonValue root;
    std::string error;

    bool null() { return place(JsonValue{}); }
    bool boolean(bool b) {
        JsonValue v;
        v.kind = JsonValue::Kind::Bool;
        v.boolean = b;
        return place(std::move(v));
    }
    // Zero and above become `Unsigned`, so readers have one kind to test for; `-0` arrives here
    // and becomes 0.
    bool number_integer(json::number_integer_t n) {
        JsonValue v;
        if (n >= 0) {
            v.kind = JsonValue::Kind::Unsigned;
            v.unsigned_ = static_cast<std::uint64_t>(n);
        } else {
            v.kind = JsonValue::Kind::Negative;
            v.negative = n;
        }
        return place(std::move(v));
    }
    bool number_unsigned(json::number_unsigned_t n) {
        JsonValue v;
        v.kind = JsonValue::Kind::Unsigned;
        v.unsigned_ = n;
        return place(std::move(v));
    }
    // Keeps the source text instead of the double, so `1.0` is written back as `1.0`. Whole
    // numbers too large for 64 bits also arrive here, such as 18446744073709551616.
    bool number_float(json::number_float_t, const json::string_t& s) {
        JsonValue v;
        v.kind = JsonValue::Kind::Float;
        v.text = s;
        return place(std::move(v));
    }
    bool string(json::string_t& s) {
        JsonValue v;
        v.kind = JsonValue::Kind::String;
        v.text = std::move(s);
        return place(std::move(v));
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    // The key comes before its value, so it waits in `key_` until `insert` takes it.
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    // Returning false ends the parse; the message left in `error` is what `parse_json` returns.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        // The library's own prefix ("[json.exception.parse_error.101] ")
        // means nothing to a reader.
        if (auto p = error.find("] "); !error.empty() && error[0] == '[' && p != std::string::npos)
            error.erase(0, p + 2);
        return false;
    }

private:
    // The containers still open, innermost last. The pointers stay valid although the vectors
    // grow: only the innermost container gets new children, and the ones a reallocation moves are
    // already closed and off the stack.
    std::vector<JsonValue*> stack_;
    std::string key_;
    bool have_root_ = false;

    // Puts the value where the parse stands: as the root, at the end of the open array, or as a
    // member under the waiting key. Returns its place in the tree, which `open` needs for the
    // stack.
    JsonValue* insert(JsonValue v) {
        if (stack_.empty()) {
            root = std::move(v);
            have_root_ = true;
            return &root;
        }
        JsonValue* parent = stack_.back();
        if (parent->kind == JsonValue::Kind::Array) {
            parent->items.push_back(std::move(v));
            return &parent->items.back();
        }
        parent->members.push_back(JsonMember{std::move(key_), std::move(v)});
        // A moved-from string has no guaranteed content, so it is emptied explicitly.
        key_.clear();
        return &parent->members.back().value;
    }
    bool place(JsonValue v) {
        insert(std::move(v));
        return true;
    }
    bool open(JsonValue::Kind k) {
        // Refuses a container when `max_json_depth` are already open. This also bounds the
        // recursion in `write_value` for parsed trees.
        if (static_cast<int>(stack_.size()) >= max_json_depth) {
            error = "nested more than " + std::to_string(max_json_depth) + " levels deep";
            return false;
        }
        JsonValue v;
        v.kind = k;
        stack_.push_back(insert(std::move(v)));
        return true;
    }
};

// Calls itself for each child and adds no spaces. Members come out in their stored order, repeated
// keys included.
void write_value(std::string& out, const JsonValue& v) {
    switch (v.kind) {
    case JsonValue::Kind::Null:
        out += "null";
        break;
    case JsonValue::Kind::Bool:
        out += v.boolean ? "true" : "false";
        break;
    case JsonValue::Kind::Negative:
        out += std::to_string(v.negative);
        break;
    case JsonValue::Kind::Unsigned:
        out += std::to_string(v.unsigned_);
        break;
    case JsonValue::Kind::Float:
        out += v.text;
        break;
    case JsonValue::Kind::String:
        append_json_string(out, v.text);
        break;
    case JsonValue::Kind::Array: {
        out += '[';
        bool first = true;
        for (const auto& item : v.items) {
            if (!first)
                out += ',';
            first = false;
            write_value(out, item);
        }
        out += ']';
        break;
    }
    case JsonValue::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& m : v.members) {
            if (!first)
                out += ',';
            first = false;
            append_json_string(out, m.key);
            out += ':';
            write_value(out, m.value);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

Result<JsonValue, std::string> parse_json(std::string_view text) {
    TreeBuilder b;
    // By default the parser also refuses anything but white space after the value, so `{} x`
    // fails.
    bool ok = json::sax_parse(text.data(), text.data() + text.size(), &b);
    if (!ok) {
        // Covers a callback that stopped the parse without leaving a message.
        if (b.error.empty())
            b.error = "the JSON text couldn't be read";
        return err(std::move(b.error));
    }
    return std::move(b.root);
}

std::string write_json(const JsonValue& v) {
    std::string out;
    write_value(out, v);
    return out;
}

void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the `< 0x20` test
        // below, which would break UTF-8 text.
        auto c = static_cast<unsigned char>(ch);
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
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

} // namespace tarnik::steam_op

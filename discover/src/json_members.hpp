#pragma once
// Reading the directory's JSON leniently: one parse that bounds what an
// answer may cost while it arrives, the member lookup, and the four member
// readers every record uses (absent means that the member's fallback
// applies).

#include "db/src/servers_text.hpp"
#include "discover/src/answer_bounds.hpp"
#include "discover/src/api_error.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::discover {

using json = nlohmann::json;

// Takes the elements of a long array one at a time as they are parsed, so
// that the answer never holds them all at once.
class ArrayStream {
public:
    virtual ~ArrayStream() = default;
    // An array begins under this top-level member (a later one of the same
    // key replaces an earlier one, as in the parsed value).
    virtual void begin(const std::string& key) = 0;
    virtual void element(json&& value) = 0;
    // An element that couldn't be read whole (what of it was read, and
    // why): it is left out, and the rest of the array still reads.
    virtual void refused(const json& partial, std::string why) = 0;
};

// Reads an answer as it arrives, piece by piece, into one JSON value. Texts
// are cut while they are read (the About at max_about_bytes, the others at
// what the store keeps) and cleaned (NUL dropped, invalid UTF-8 and lone
// surrogates replaced); members that no record reads are never kept;
// nesting deeper than max_answer_depth is refused before it is built.
// With a stream, every array that is a top-level member named `streamed`
// (ignoring ASCII case) goes to it element by element and stays empty in
// the value; inside an element, nesting too deep or a list longer than
// max_element_entries, or one past the bounds' `element`, costs only that
// element. An answer whose value would hold more than the bounds' `held`
// is refused as soon as it does.
class AnswerParser {
public:
    explicit AnswerParser(const AnswerBounds& bounds = {});
    AnswerParser(std::string_view streamed, ArrayStream& stream, const AnswerBounds& bounds = {});
    ~AnswerParser();
    AnswerParser(const AnswerParser&) = delete;
    AnswerParser& operator=(const AnswerParser&) = delete;

    // False once the answer can't be read further; finish() says why.
    bool feed(std::string_view piece);
    // The value, or BadAnswer with the parser's message.
    ApiResult<json> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The most entries a list inside one streamed element may hold.
inline constexpr std::size_t max_element_entries = 10'000;

// The body as one JSON value, read as AnswerParser reads it.
ApiResult<json> parse_answer(std::string_view body, const AnswerBounds& bounds = {});
ApiResult<json> parse_answer(std::string_view body, std::string_view streamed, ArrayStream& stream,
                             const AnswerBounds& bounds = {});

// A bound as the refusals say it: "64 MiB", "4 KiB" or "1000 bytes".
std::string bound_text(std::size_t bytes);

// The member of that name: the one whose key is exactly the name, else the
// first (by key) that equals it ignoring ASCII case. A JSON null counts as
// absent, and so does anything looked up in a value that isn't an object.
const json* member(const json& value, std::string_view name);

// The same lookup, giving the member's key with its value.
const json::object_t::value_type* member_entry(const json& value, std::string_view name);

// A string trimmed of Unicode white space, or a number's JSON text; cut at
// `max_bytes` on a character boundary. '' otherwise.
std::string read_text(const json* value, std::size_t max_bytes = db::max_outside_text_bytes);

// A JSON integer within 64 signed bits, or a string holding one (an
// optional sign and digits, white space around them trimmed).
std::optional<std::int64_t> read_integer(const json* value);

// true, the number 1, "true" in any case (exactly), or "1" (trimmed).
bool read_flag(const json* value);

// An integer from 0 up, else a text of an optional "+" and digits within 64
// unsigned bits; 0 counts as absent.
std::optional<std::uint64_t> read_id(const json* value);

} // namespace tarnik::discover

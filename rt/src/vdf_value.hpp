#pragma once
// Valve's text KeyValues format (VDF), in which Steam keeps its own state:
// the parsed tree, its reader and the two look-ups every reader of Steam's
// files uses. Pure: the caller reads the file and hands over its text.

#include "rt/src/result.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnik {

// A text, or a block of key and value pairs in file order. Keys keep their
// case as written; a key written twice gives two entries.
struct VdfValue {
    using Entry = std::pair<std::string, VdfValue>;
    using Block = std::vector<Entry>;

    VdfValue() = default;
    VdfValue(std::string text) : text_(std::move(text)) {}
    VdfValue(Block block) : block_(std::move(block)), is_block_(true) {}

    const std::string* text() const { return is_block_ ? nullptr : &text_; }
    const Block* block() const { return is_block_ ? &block_ : nullptr; }

    // Byte for byte, ASCII letters folded to one case.
    static bool same_key(std::string_view a, std::string_view b);

    // The first entry in file order with that key (any ASCII case).
    const VdfValue* get(std::string_view key) const;

private:
    // Two members rather than a variant: a variant would need the entry type
    // complete while this type is still being defined.
    std::string text_;
    Block block_;
    bool is_block_ = false;
};

// A syntax error with the line (from 1) where it was noticed.
struct VdfError {
    std::string message;
    std::uint32_t line = 0;

    // "line N: " and the message.
    std::string display() const;
    bool operator==(const VdfError&) const = default;
};

// Blocks nested deeper than this are refused: the reader recurses, and
// Steam's own files nest only a few levels.
inline constexpr int vdf_max_depth = 64;

// Which entries a reader keeps, asked with the keys from the top of the
// file down to the entry's own (the last). An entry that isn't kept is still
// read for its syntax but costs no memory, so a file costs what its reader
// keeps of it rather than what it holds. No filter keeps everything.
using VdfKeep = std::function<bool(const std::vector<std::string>& keys)>;

// The whole text read as the body of one block without braces.
Result<VdfValue, VdfError> vdf_parse(std::string_view text, const VdfKeep& keep = {});

// The same, read as far as it goes: the entries read before a syntax error
// stay, with the error (an entry whose block was cut short keeps what its
// block held before the error).
struct VdfPartial {
    VdfValue value;
    std::optional<VdfError> error;
};
VdfPartial vdf_parse_partial(std::string_view text, const VdfKeep& keep = {});

// The value of the first entry with that key (ASCII case ignored); nothing
// when there is none or `value` is a text.
const VdfValue* vdf_get(const VdfValue& value, std::string_view key);

// The text under `key`, trimmed of Unicode white space, as a signed 64-bit
// decimal with an optional sign; nothing when missing, a block, malformed or
// out of range.
std::optional<std::int64_t> vdf_get_i64(const VdfValue& block, std::string_view key);

} // namespace tarnik

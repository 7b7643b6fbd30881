/*
 * Turns KeyValues text into a tree of VdfValue and looks entries up in it. A Reader walks the text
 * once and hands out tokens; parse_block takes them as key and value pairs and calls itself for
 * each nested block. Both work on the same Reader, so when an inner block returns, the outer one
 * carries on right after its '}'. The first error ends the whole parse, and no partial tree is
 * returned.
 */
#include "mods/src/vdf_value.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <charconv>
#include <limits>

namespace tarnik::mods {

namespace {

constexpr char32_t bom = 0xFEFF;
// Lies above the highest Unicode code point, 0x10FFFF, so it can't be mistaken for a decoded
// character.
constexpr char32_t invalid = 0xFFFFFFFF;

// One character of UTF-8 at `pos`: its code point and byte length. A byte
// that starts no valid sequence is one character of its own that matches
// nothing the reader looks for, so it ends up inside a word.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t pos) {
    char32_t cp = 0;
    const auto len = utf8_sequence_at(s, pos, &cp);
    if (len == 0)
        return {invalid, 1};
    return {cp, len};
}

enum class TokenKind { Text, Open, Close, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

struct Reader {
    std::string_view text;
    std::size_t pos = 0;
    std::uint32_t line = 1;

    Err<VdfError> fail(std::string message, std::uint32_t at) const {
        return err(VdfError{std::move(message), at});
    }

    bool ends_word(char32_t c) const {
        return c == '"' || c == '{' || c == '}' || is_unicode_space(c);
    }

    // Skips spaces, byte order marks, comments and conditions until a token starts. Running out of
    // text gives End, not an error, and parse_block decides whether the end is allowed there.
    Result<Token, VdfError> next() {
        while (pos < text.size()) {
            auto [c, len] = decode(text, pos);
            if (is_unicode_space(c) || c == bom) {
                if (c == '\n')
                    ++line;
                pos += len;
                continue;
            }
            switch (c) {
            case '/':
                // Only a '/' that starts a token gets here. Inside a bare word it is plain text,
                // so a//b is one word.
                if (pos + 1 >= text.size() || text[pos + 1] != '/')
                    return fail("a lone '/'", line);
                // Stops on the newline without consuming it, so that the space branch above counts
                // the line.
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
                continue;
            // A condition is skipped, not evaluated: the entry it follows is kept whatever it
            // says. One cut off by the end of the text is accepted.
            case '[': {
                const auto opened = line;
                while (pos < text.size() && text[pos] != ']') {
                    if (text[pos] == '\n')
                        return fail("a condition not closed on its line", opened);
                    ++pos;
                }
                if (pos < text.size())
                    ++pos; // the ']'
                continue;
            }
            case '{':
                ++pos;
                return Token{TokenKind::Open, {}};
            case '}':
                ++pos;
                return Token{TokenKind::Close, {}};
            case '"':
                ++pos;
                return quoted();
            default:
                return word();
            }
        }
        return Token{TokenKind::End, {}};
    }

    // Starts just past the opening quote. Going byte by byte is sound in UTF-8, since no byte of a
    // multi-byte character equals a quote or a backslash. A raw newline is allowed and counted.
    Result<Token, VdfError> quoted() {
        Token t{TokenKind::Text, {}};
        while (pos < text.size()) {
            const char c = text[pos++];
            if (c == '"')
                return t;
            if (c == '\n')
                ++line;
            if (c != '\\') {
                t.text.push_back(c);
                continue;
            }
            // A backslash as the last byte has nothing to escape, so the string counts as not
            // closed.
            if (pos >= text.size())
                break;
            const char e = text[pos++];
            switch (e) {
            case '"':
                t.text.push_back('"');
                break;
            case '\\':
                t.text.push_back('\\');
                break;
            case 'n':
                t.text.push_back('\n');
                break;
            case 't':
                t.text.push_back('\t');
                break;
            // An unknown escape keeps its backslash: \G stays \G, while \n becomes a newline.
            default:
                if (e == '\n')
                    ++line;
                t.text.push_back('\\');
                t.text.push_back(e);
            }
        }
        return fail("a quoted string not closed", line);
    }

    // Takes at least one character, because next() has already handled those that end a word;
    // without that the parse could loop in place. The ending character is left for the next token:
    // ab{ gives ab, then Open.
    Token word() {
        const auto start = pos;
        while (pos < text.size()) {
            auto [c, len] = decode(text, pos);
            if (ends_word(c))
                break;
            pos += len;
        }
        return Token{TokenKind::Text, std::string(text.substr(start, pos - start))};
    }
};

// Reads pairs until the block ends: at depth 0 by the end of the text, deeper by a '}'. The other
// ending is an error in each case. Repeated keys are all kept, in file order.
Result<VdfValue::Block, VdfError> parse_block(Reader& r, int depth) {
    VdfValue::Block entries;
    const bool top = depth == 0;
    for (;;) {
        auto key = r.next();
        if (!key)
            return err(std::move(key).error());
        switch (key->kind) {
        case TokenKind::End:
            if (top)
                return entries;
            return r.fail("a block not closed", r.line);
        case TokenKind::Close:
            if (!top)
                return entries;
            return r.fail("a '}' with no '{'", r.line);
        case TokenKind::Open:
            return r.fail("a block with no key", r.line);
        case TokenKind::Text:
            break;
        }
        auto value = r.next();
        if (!value)
            return err(std::move(value).error());
        switch (value->kind) {
        case TokenKind::Text:
            entries.emplace_back(std::move(key->text), VdfValue{std::move(value->text)});
            break;
        case TokenKind::Open: {
            // Checked before recursing, which bounds the call stack on deeply nested input.
            if (depth >= vdf_max_depth)
                return r.fail("blocks nested more than 64 deep", r.line);
            auto inner = parse_block(r, depth + 1);
            if (!inner)
                return err(std::move(inner).error());
            entries.emplace_back(std::move(key->text), VdfValue{std::move(*inner)});
            break;
        }
        case TokenKind::Close:
        case TokenKind::End:
            return r.fail("a key with no value", r.line);
        }
    }
}

} // namespace

bool VdfValue::same_key(std::string_view a, std::string_view b) {
    return iequals_ascii(a, b);
}

const VdfValue* VdfValue::get(std::string_view key) const {
    return vdf_get(*this, key);
}

std::string VdfError::display() const {
    return "line " + std::to_string(line) + ": " + message;
}

Result<VdfValue, VdfError> vdf_parse(std::string_view text) {
    Reader r{text};
    auto block = parse_block(r, 0);
    if (!block)
        return err(std::move(block).error());
    return VdfValue{std::move(*block)};
}

// A text value has no entries and gives null, as a missing key does. The pointer leads into the
// given value, so it holds only while that value lives unchanged.
const VdfValue* vdf_get(const VdfValue& value, std::string_view key) {
    if (const auto* b = value.block())
        for (const auto& [k, v] : *b)
            if (iequals_ascii(k, key))
                return &v;
    return nullptr;
}

// Empty when the key is missing, holds a block, or its text doesn't parse as a number. Spaces
// around the text are cut off first.
std::optional<std::int64_t> vdf_get_i64(const VdfValue& block, std::string_view key) {
    const auto* v = vdf_get(block, key);
    const auto* t = v ? v->text() : nullptr;
    if (!t)
        return std::nullopt;
    return rt::parse_signed_i64(trim_unicode_space(*t));
}

} // namespace tarnik::mods

/*
 * Parses KeyValues text in two layers: VdfReader cuts the text into tokens, and VdfParser pairs
 * them into keys and values, calling itself for each nested block. vdf_parse_partial starts the
 * parser at depth 0 and returns the tree with any error; vdf_parse gives up the tree when there is
 * an error. Tokens can point into the input, which must stay alive during the parse, while the
 * finished tree owns its strings. The look-ups walk a block in file order.
 */
#include "rt/src/vdf_value.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <charconv>
#include <limits>
#include <optional>

namespace tarnik {

namespace {

constexpr char32_t vdf_bom = 0xFEFF;
// Lies above 0x10FFFF, so no decoded character equals it.
constexpr char32_t vdf_invalid = 0xFFFFFFFF;

// One character of UTF-8 at `pos`: its code point and byte length. A byte
// that starts no valid sequence is one character of its own that matches
// nothing the reader looks for, so it ends up inside a word.
std::pair<char32_t, std::size_t> vdf_decode(std::string_view s, std::size_t pos) {
    char32_t cp = 0;
    const auto len = utf8_sequence_at(s, pos, &cp);
    if (len == 0)
        return {vdf_invalid, 1};
    return {cp, len};
}

enum class VdfTokenKind { Text, Open, Close, End };

// A token's text points into the file unless an escape made a text of its
// own: reading costs no allocation per token.
struct VdfToken {
    VdfTokenKind kind = VdfTokenKind::End;
    std::string_view view;
    std::string own;
    bool owns = false;

    std::string_view text() const { return owns ? std::string_view(own) : view; }
    // Moves an owned text out, so text() must be called before this, not after.
    std::string take() { return owns ? std::move(own) : std::string(view); }
};

struct VdfReader {
    std::string_view text;
    std::size_t pos = 0;
    std::uint32_t line = 1;

    Err<VdfError> fail(std::string message, std::uint32_t at) const {
        return err(VdfError{std::move(message), at});
    }

    // '/' and '[' are not here: they have a meaning only where a token starts, so a/b and a[1] are
    // single words.
    bool ends_word(char32_t c) const {
        return c == '"' || c == '{' || c == '}' || is_unicode_space(c);
    }

    Result<VdfToken, VdfError> next() {
        while (pos < text.size()) {
            auto [c, len] = vdf_decode(text, pos);
            // A byte order mark is skipped wherever a token could start, not just at the top of
            // the text.
            if (is_unicode_space(c) || c == vdf_bom) {
                if (c == '\n')
                    ++line;
                pos += len;
                continue;
            }
            switch (c) {
            case '/':
                if (pos + 1 >= text.size() || text[pos + 1] != '/')
                    return fail("a lone '/'", line);
                // Stops before the line feed, so that the white space branch above consumes it and
                // counts the line.
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
                continue;
            // A condition is skipped without being evaluated, so entries are read whatever it
            // says.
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
                return VdfToken{VdfTokenKind::Open, {}, {}, false};
            case '}':
                ++pos;
                return VdfToken{VdfTokenKind::Close, {}, {}, false};
            case '"':
                ++pos;
                return quoted();
            default:
                return word();
            }
        }
        return VdfToken{VdfTokenKind::End, {}, {}, false};
    }

    // Starts just after the opening quote. The first loop stops at the closing quote or the first
    // backslash; from a backslash on, the text so far is copied into `own` and the rest is added
    // byte by byte. Bytes are enough here, since neither a quote nor a backslash occurs inside a
    // multi-byte UTF-8 character.
    Result<VdfToken, VdfError> quoted() {
        const auto start = pos;
        // Most texts hold no escape: they are read in place.
        while (pos < text.size() && text[pos] != '"' && text[pos] != '\\') {
            if (text[pos] == '\n')
                ++line;
            ++pos;
        }
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            // `pos` is already past the closing quote, hence the 1 taken off the length.
            return VdfToken{VdfTokenKind::Text, text.substr(start, pos - 1 - start), {}, false};
        }
        VdfToken t{VdfTokenKind::Text, {}, std::string(text.substr(start, pos - start)), true};
        while (pos < text.size()) {
            const char c = text[pos++];
            if (c == '"')
                return t;
            if (c == '\n')
                ++line;
            if (c != '\\') {
                t.own.push_back(c);
                continue;
            }
            if (pos >= text.size())
                break;
            const char e = text[pos++];
            switch (e) {
            case '"':
                t.own.push_back('"');
                break;
            case '\\':
                t.own.push_back('\\');
                break;
            case 'n':
                t.own.push_back('\n');
                break;
            case 't':
                t.own.push_back('\t');
                break;
            // An unknown escape keeps its backslash, so "C:\Games" reads as written. A line feed
            // after the backslash still has to be counted.
            default:
                if (e == '\n')
                    ++line;
                t.own.push_back('\\');
                t.own.push_back(e);
            }
        }
        // Also reached when the text ends with no backslash seen: the second loop then has nothing
        // to read. The line is the one where the text ended, not where the quote opened.
        return fail("a quoted string not closed", line);
    }

    // next() calls this at a character that doesn't end a word, so the word has at least one byte.
    VdfToken word() {
        const auto start = pos;
        while (pos < text.size()) {
            auto [c, len] = vdf_decode(text, pos);
            if (ends_word(c))
                break;
            pos += len;
        }
        return VdfToken{VdfTokenKind::Text, text.substr(start, pos - start), {}, false};
    }
};

struct VdfParser {
    VdfReader r;
    // A reference, so the filter must outlive the parser.
    const VdfKeep& keep;
    // The keys from the top down to the entry being read, while kept.
    std::vector<std::string> keys;

    // Adds the key to the path even when the filter refuses it; block() takes it off again after
    // the entry.
    bool kept(std::string_view key) {
        keys.emplace_back(key);
        return !keep || keep(keys);
    }

    // Reads a block's entries into `out`, or only checks them when `out` is
    // null. On an error, `out` holds the entries read before it.
    std::optional<VdfError> block(VdfValue::Block* out, int depth) {
        // The end of the text closes only the top body, and a '}' only a nested block; the other
        // way round is an error.
        const bool top = depth == 0;
        for (;;) {
            auto key = r.next();
            if (!key)
                return std::move(key).error();
            switch (key->kind) {
            case VdfTokenKind::End:
                if (top)
                    return std::nullopt;
                return VdfError{"a block not closed", r.line};
            case VdfTokenKind::Close:
                if (!top)
                    return std::nullopt;
                return VdfError{"a '}' with no '{'", r.line};
            case VdfTokenKind::Open:
                return VdfError{"a block with no key", r.line};
            case VdfTokenKind::Text:
                break;
            }
            auto value = r.next();
            if (!value)
                return std::move(value).error();
            if (value->kind == VdfTokenKind::Close || value->kind == VdfTokenKind::End)
                return VdfError{"a key with no value", r.line};
            // With a null `out` the filter isn't asked and no key is added, so everything inside a
            // refused block is refused too. The key's text is copied into the path here, before
            // take() may move it.
            const bool keeping = out && kept(key->text());
            std::optional<VdfError> failed;
            if (value->kind == VdfTokenKind::Text) {
                if (keeping)
                    out->emplace_back(key->take(), VdfValue{value->take()});
            } else if (depth >= vdf_max_depth) {
                // The top body has depth 0, so blocks at depths 1 to 64 are read and one opened
                // inside depth 64 is refused. This bounds the recursion for skipped blocks too.
                failed = VdfError{"blocks nested more than 64 deep", r.line};
            } else if (keeping) {
                VdfValue::Block inner;
                failed = block(&inner, depth + 1);
                // A block read to its end is kept even when empty. One cut short by an error is
                // kept only if it already holds an entry.
                if (!failed || !inner.empty())
                    out->emplace_back(key->take(), VdfValue{std::move(inner)});
            } else {
                failed = block(nullptr, depth + 1);
            }
            // Tests `out`, not `keeping`, to match kept(), which adds refused keys as well. It
            // comes before the error return so that the path is restored on that way out too.
            if (out)
                keys.pop_back();
            if (failed)
                return failed;
        }
    }
};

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

Result<VdfValue, VdfError> vdf_parse(std::string_view text, const VdfKeep& keep) {
    auto read = vdf_parse_partial(text, keep);
    if (read.error)
        return err(std::move(*read.error));
    return std::move(read.value);
}

VdfPartial vdf_parse_partial(std::string_view text, const VdfKeep& keep) {
    VdfParser p{VdfReader{text}, keep, {}};
    VdfValue::Block top;
    auto failed = p.block(&top, 0);
    return VdfPartial{VdfValue{std::move(top)}, std::move(failed)};
}

// The result points into `value` and holds only while that tree is alive and unchanged.
const VdfValue* vdf_get(const VdfValue& value, std::string_view key) {
    if (const auto* b = value.block())
        for (const auto& [k, v] : *b)
            if (iequals_ascii(k, key))
                return &v;
    return nullptr;
}

std::optional<std::int64_t> vdf_get_i64(const VdfValue& block, std::string_view key) {
    const auto* v = vdf_get(block, key);
    // A missing key and a block both leave `t` null, so they give the same empty answer.
    const auto* t = v ? v->text() : nullptr;
    if (!t)
        return std::nullopt;
    return rt::parse_signed_i64(trim_unicode_space(*t));
}

} // namespace tarnik

/*
 * Turns JSON text that arrives in pieces of any size into calls on a JsonEvents, keeping its whole
 * position in members so that a piece may end at any byte, even inside an escape or a UTF-8
 * sequence. feed() takes plain text and skipped values in runs and gives other bytes to step(),
 * which moves state_ on; open_ then decides what may follow a finished value. finish() must be
 * called after the last piece, since a number at the top level has no closing byte. Once an error
 * is recorded or an event returns false, both calls return false without reading further.
 */
#include "rt/src/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace tarnik {

namespace {

// The longest number text a real number needs (a double's longest exact
// form is under 800 characters); a longer one is hostile and reads as NaN.
constexpr std::size_t max_number_text = 1024;

// The four bytes JSON allows between tokens; isspace() would also take a vertical tab and a form
// feed.
bool json_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Gives -1 for a byte that is no hexadecimal digit, which step() turns into an error.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number's text read with the C locale's decimal point, whatever the
// program's locale is (Qt sets the user's).
double c_locale_double(const std::string& text) {
    // Made once and kept for the life of the process, so a number costs no locale setup. A value
    // beyond a double's range comes back from strtod_l as an infinity: "1e999" reaches
    // other_number() that way, not as an error.
    static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    return ::strtod_l(text.c_str(), nullptr, c_locale);
}

} // namespace

JsonReader::JsonReader(JsonEvents& events, std::size_t max_depth)
    : events_(events), max_depth_(max_depth) {}

// The first error stays, and a non-empty error_ is also the mark by which feed() and finish()
// refuse to go on. offset_ counts the bytes already accepted, so the byte being read is offset_ +
// 1: for "[x", "[" leaves offset_ at 1 and the message names byte 2.
bool JsonReader::fail(const char* what) {
    if (error_.empty())
        error_ = "parse error at byte " + std::to_string(offset_ + 1) + ": " + what;
    return false;
}

bool JsonReader::feed(std::string_view piece) {
    // A stop by the events leaves error_ empty, so both marks have to be checked.
    if (stopped_ || !error_.empty())
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t n = piece.size();
    std::size_t i = 0;
    // A pending UTF-8 sequence or high surrogate keeps the run below from starting, because step()
    // must first turn it into U+FFFD or complete it. The run also stops at a quote, a backslash, a
    // NUL and any non-ASCII byte, which need step() as well.
    while (i < n) {
        // Most of an answer is plain ASCII inside texts: taken in runs.
        if (state_ == State::Text && seq_need_ == 0 && high_ == 0) {
            std::size_t j = i;
            while (j < n && p[j] != '"' && p[j] != '\\' && p[j] != 0 && p[j] < 0x80)
                ++j;
            if (j > i) {
                if (!full_) {
                    // text_ never grows past bound_, so this can't wrap around. Every byte of the
                    // run is a whole character, so cutting anywhere in it is sound: with a bound
                    // of 5 and "abc" held, a run of 4 bytes adds 2 and sets full_.
                    const std::size_t room = bound_ - text_.size();
                    const std::size_t take = std::min(room, j - i);
                    text_.append(reinterpret_cast<const char*>(p + i), take);
                    full_ = take < j - i;
                }
                // The whole run counts as read, including what the bound dropped, so error
                // positions stay those of the input.
                offset_ += j - i;
                i = j;
                continue;
            }
        } else if (state_ == State::Skip) {
            // The closing byte is among the bytes used. The skipped container was never pushed on
            // open_, so after_value() goes straight on in the container around it.
            const std::size_t used = skip_run(p + i, n - i);
            offset_ += used;
            i += used;
            if (state_ != State::Skip && !after_value())
                return false;
            continue;
        }
        if (!step(p[i]))
            return false;
        ++offset_;
        ++i;
    }
    return true;
}

// A top-level "42" is still in State::Number here, because more digits could have come;
// end_number() hands it on and leaves State::Done. Inside an open container the text is cut short
// whatever the number holds, so it isn't handed on.
bool JsonReader::finish() {
    if (stopped_ || !error_.empty())
        return false;
    if (state_ == State::Number && open_.size() == 0) {
        if (!end_number())
            return false;
    }
    if (state_ == State::Done)
        return true;
    return fail(started_ ? "the text ends inside its value" : "the text holds no value");
}

// Bytes of a value skipped for its depth, up to the end of the piece or of
// the value (the state leaves Skip then, the closing byte used): the bytes
// used.
std::size_t JsonReader::skip_run(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        // Brackets inside a string must not count, and an escaped quote must not end it. These
        // flags are members because a piece may end between a backslash and the byte it escapes.
        if (skip_text_) {
            if (skip_escape_)
                skip_escape_ = false;
            else if (c == '\\')
                skip_escape_ = true;
            else if (c == '"')
                skip_text_ = false;
            continue;
        }
        if (c == '"') {
            skip_text_ = true;
        } else if (c == '[' || c == '{') {
            ++skip_depth_;
        } else if (c == ']' || c == '}') {
            // "]" and "}" count alike, without checking that they match. The opening byte was
            // counted by value_start(): for "[[1]]" with a depth of 1, the inner "[" sets the
            // count to 1, the first "]" brings it to 0, and the last "]" closes the outer array.
            if (--skip_depth_ == 0) {
                state_ = State::Value; // after_value() places what follows
                return i + 1;
            }
        }
    }
    return n;
}

// Called once a value is complete; a container must be popped from open_ before this, or the
// reader would wait for its closing byte again. It returns true so that callers can end with it.
bool JsonReader::after_value() {
    state_ = open_.empty() ? State::Done : State::CommaOrClose;
    return true;
}

bool JsonReader::value_start(unsigned char c) {
    // Set before the byte is judged; finish() uses it to tell a value cut short from a text that
    // held none.
    started_ = true;
    switch (c) {
    case '{':
    case '[': {
        // open_ doesn't hold the new container yet, so exactly max_depth_ containers may be open
        // at once and the next one is skipped or refused.
        if (open_.size() >= max_depth_) {
            if (!events_.skip_too_deep())
                return fail("the text is nested too deep");
            skip_depth_ = 1;
            skip_text_ = false;
            skip_escape_ = false;
            state_ = State::Skip;
            return true;
        }
        const bool object = c == '{';
        open_.push_back(object ? 'o' : 'a');
        // The comma operator marks the stop and returns false; error_ stays empty, which tells a
        // stop by the events from a refusal.
        if (!(object ? events_.start_object() : events_.start_array()))
            return stopped_ = true, false;
        state_ = object ? State::KeyOrClose : State::ValueOrClose;
        return true;
    }
    case '"':
        return start_text(false);
    case 't':
        literal_ = "true";
        break;
    case 'f':
        literal_ = "false";
        break;
    case 'n':
        literal_ = "null";
        break;
    default:
        if (c == '-' || (c >= '0' && c <= '9')) {
            number_.clear();
            number_.push_back(static_cast<char>(c));
            number_long_ = false;
            number_plain_ = true;
            // Picks the start in number_byte()'s grammar: 0 after "-", 2 after a leading zero (no
            // digit may follow it), 1 after any other digit.
            number_state_ = c == '-' ? 0 : c == '0' ? 2 : 1;
            state_ = State::Number;
            return true;
        }
        return fail("a value must come here");
    }
    // The switch has already matched the first letter.
    literal_at_ = 1;
    state_ = State::Literal;
    return true;
}

// Resets all that the previous string left behind. The events are asked for the bound before any
// byte is stored, and that bound holds for the whole string.
bool JsonReader::start_text(bool is_key) {
    is_key_ = is_key;
    text_.clear();
    bound_ = events_.text_bound(is_key);
    full_ = false;
    seq_need_ = 0;
    high_ = 0;
    state_ = State::Text;
    return true;
}

// A sequence or a high surrogate still waiting at the closing quote can't be completed any more
// and becomes U+FFFD. The events get a view into text_, which the next string overwrites, so they
// must copy what they want to keep.
bool JsonReader::end_text() {
    flush_partial();
    if (high_) {
        high_ = 0;
        put(0xFFFD);
    }
    if (is_key_) {
        if (!events_.key(text_))
            return stopped_ = true, false;
        state_ = State::Colon;
        return true;
    }
    if (!events_.text(text_))
        return stopped_ = true, false;
    return after_value();
}

// Appends one character as UTF-8, whole or not at all. U+1F600, for example, becomes F0 9F 98 80.
void JsonReader::put(char32_t cp) {
    if (cp == 0 || full_)
        return;
    char bytes[4];
    std::size_t n = 0;
    if (cp < 0x80) {
        bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    // full_ stays set for the rest of the string, so what is kept is a true beginning of it: with
    // a bound of 5 and "abcd" held, a two-byte character is dropped, and so is an "x" after it
    // that would still have fit.
    if (text_.size() + n > bound_) {
        full_ = true;
        return;
    }
    text_.append(bytes, n);
}

// seq_need_ is cleared first, since it is what marks a sequence as under way.
void JsonReader::flush_partial() {
    if (seq_need_ == 0)
        return;
    seq_need_ = 0;
    put(0xFFFD);
}

// One raw byte of a text: UTF-8 decoded as it comes, an invalid part
// (a lead byte with the continuation bytes it allows, cut short) read as
// one U+FFFD, as utf8_lossy reads it.
void JsonReader::text_byte(unsigned char c) {
    if (seq_need_ > 0) {
        // The narrowed range from the lead byte holds for the second byte alone; later ones may be
        // anything from 80 to BF.
        const unsigned char lo = seq_have_ == 0 ? seq_lo_ : 0x80;
        const unsigned char hi = seq_have_ == 0 ? seq_hi_ : 0xBF;
        if (c >= lo && c <= hi) {
            seq_cp_ = (seq_cp_ << 6) | (c & 0x3F);
            // seq_need_ keeps the sequence's full count of continuation bytes while seq_have_
            // climbs to it.
            if (++seq_have_ == seq_need_) {
                seq_need_ = 0;
                put(seq_cp_);
            }
            return;
        }
        // The byte that broke the sequence is not part of it and is read afresh below: E2 82 41
        // gives one U+FFFD and then "A".
        flush_partial();
    }
    if (c < 0x80) {
        put(c);
        return;
    }
    seq_have_ = 0;
    seq_lo_ = 0x80;
    seq_hi_ = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall to the last branch with stray
    // continuation bytes and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF) {
        seq_need_ = 1;
        seq_cp_ = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        seq_need_ = 2;
        seq_cp_ = c & 0x0F;
        // The narrowed ranges shut out overlong forms (after E0 and F0), surrogates (after ED) and
        // code points above U+10FFFF (after F4).
        if (c == 0xE0)
            seq_lo_ = 0xA0;
        if (c == 0xED)
            seq_hi_ = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        seq_need_ = 3;
        seq_cp_ = c & 0x07;
        if (c == 0xF0)
            seq_lo_ = 0x90;
        if (c == 0xF4)
            seq_hi_ = 0x8F;
    } else {
        put(0xFFFD);
    }
}

// One \uXXXX unit: a surrogate pair makes one character, a surrogate
// without its other half reads as U+FFFD.
void JsonReader::escaped_unit(char32_t unit) {
    if (high_) {
        const char32_t high = high_;
        high_ = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        // The waiting half had no partner; the unit at hand is still read for itself below and may
        // be a new high surrogate.
        put(0xFFFD);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
        high_ = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
        put(0xFFFD);
    else
        put(unit);
}

// Moves the number's grammar on by one byte. Besides the states 0 to 7, next may be 255 for a byte
// that breaks the grammar and 254 for one that ends a complete number.
bool JsonReader::number_byte(unsigned char c) {
    const bool digit = c >= '0' && c <= '9';
    std::uint8_t next = 255;
    switch (number_state_) {
    case 0: // after "-"
        next = c == '0' ? 2 : digit ? 1 : 255;
        break;
    case 1: // whole digits
        next = digit ? 1 : c == '.' ? 3 : (c == 'e' || c == 'E') ? 5 : 254;
        break;
    case 2: // a leading 0
        next = c == '.' ? 3 : (c == 'e' || c == 'E') ? 5 : digit ? 255 : 254;
        break;
    case 3: // after "."
        next = digit ? 4 : 255;
        break;
    case 4: // fraction digits
        next = digit ? 4 : (c == 'e' || c == 'E') ? 5 : 254;
        break;
    case 5: // after "e"
        next = (c == '+' || c == '-') ? 6 : digit ? 7 : 255;
        break;
    case 6: // after the exponent's sign
        next = digit ? 7 : 255;
        break;
    case 7: // exponent digits
        next = digit ? 7 : 254;
        break;
    }
    if (next == 255)
        return fail("a number isn't written as JSON writes one");
    if (next == 254) {
        // The number ended at this byte, which belongs to what follows.
        if (!end_number())
            return false;
        // end_number() has left State::Number, so this goes only one call deeper: in "[1]", the
        // "]" first hands on 1 and then closes the array. feed() counts the byte once.
        return step(c);
    }
    if (next >= 3)
        number_plain_ = false;
    // The grammar moves on even when the text is too long to keep, so the number's end is still
    // found.
    number_state_ = next;
    if (number_.size() < max_number_text)
        number_.push_back(static_cast<char>(c));
    else
        number_long_ = true;
    return true;
}

bool JsonReader::end_number() {
    // The states where a number may end: whole digits, a lone zero, fraction digits and exponent
    // digits. "-", "1." and "1e+" stop in others.
    if (number_state_ != 1 && number_state_ != 2 && number_state_ != 4 && number_state_ != 7)
        return fail("a number is cut short");
    bool going_on = true;
    if (number_long_) {
        going_on = events_.other_number(std::numeric_limits<double>::quiet_NaN());
    } else if (number_plain_) {
        const char* first = number_.data();
        const char* last = first + number_.size();
        if (number_[0] == '-') {
            std::int64_t v = 0;
            // The grammar let through nothing but digits and a leading "-", so out of range is the
            // one way this can fail. The number then goes on as a double, as 18446744073709551616
            // does in the unsigned branch.
            const auto r = std::from_chars(first, last, v);
            going_on = r.ec == std::errc() ? events_.signed_number(v)
                                           : events_.other_number(c_locale_double(number_));
        } else {
            std::uint64_t v = 0;
            const auto r = std::from_chars(first, last, v);
            going_on = r.ec == std::errc() ? events_.unsigned_number(v)
                                           : events_.other_number(c_locale_double(number_));
        }
    } else {
        going_on = events_.other_number(c_locale_double(number_));
    }
    if (!going_on)
        return stopped_ = true, false;
    return after_value();
}

// Reads one byte in the current state. It returns false on an error or a stop, and feed() then
// leaves the byte out of offset_, on which fail()'s position rests.
bool JsonReader::step(unsigned char c) {
    switch (state_) {
    case State::Bom: {
        static constexpr unsigned char bom[] = {0xEF, 0xBB, 0xBF};
        if (c != bom[bom_at_])
            return fail("a value must come here");
        if (++bom_at_ == 3)
            state_ = State::Value;
        return true;
    }
    case State::Value:
        if (json_space(c))
            return true;
        // A byte order mark is taken as the very first bytes only; after white space, or a second
        // time, EF is refused as the start of a value.
        if (c == 0xEF && offset_ == 0) {
            bom_at_ = 1;
            state_ = State::Bom;
            return true;
        }
        return value_start(c);
    case State::ValueOrClose:
        if (json_space(c))
            return true;
        // "]" is accepted here but not in State::Value, which follows a comma, so "[]" is read and
        // "[1,]" refused.
        if (c == ']') {
            open_.pop_back();
            if (!events_.end_array())
                return stopped_ = true, false;
            return after_value();
        }
        return value_start(c);
    case State::KeyOrClose:
    case State::Key:
        if (json_space(c))
            return true;
        if (c == '"')
            return start_text(true);
        // The same rule for objects: "{}" closes here, while "}" after a comma is an error.
        if (c == '}' && state_ == State::KeyOrClose) {
            open_.pop_back();
            if (!events_.end_object())
                return stopped_ = true, false;
            return after_value();
        }
        return fail("a member's name must come here");
    case State::Colon:
        if (json_space(c))
            return true;
        if (c != ':')
            return fail("a colon must follow a member's name");
        state_ = State::Value;
        return true;
    case State::CommaOrClose: {
        if (json_space(c))
            return true;
        // after_value() sets this state only while a container is open, so back() has an element
        // to give.
        const bool object = open_.back() == 'o';
        if (c == ',') {
            state_ = object ? State::Key : State::Value;
            return true;
        }
        if (c == (object ? '}' : ']')) {
            open_.pop_back();
            if (!(object ? events_.end_object() : events_.end_array()))
                return stopped_ = true, false;
            return after_value();
        }
        return fail(object ? "a comma or \"}\" must come here" : "a comma or \"]\" must come here");
    }
    case State::Done:
        if (json_space(c))
            return true;
        return fail("more follows the value");
    case State::Text:
        // Control characters other than NUL are kept as they stand in a string, line breaks
        // included.
        if (c == '"')
            return end_text();
        if (c == '\\') {
            // A backslash cuts a raw UTF-8 sequence short, but a waiting high surrogate is left
            // alone, as its low half may be the escape that now begins.
            flush_partial();
            state_ = State::Escape;
            return true;
        }
        if (high_) {
            high_ = 0;
            put(0xFFFD);
        }
        text_byte(c);
        return true;
    case State::Escape: {
        if (c == 'u') {
            hex_ = 0;
            hex_digits_ = 0;
            state_ = State::Hex;
            return true;
        }
        char32_t plain = 0;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            plain = c;
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        default:
            return fail("a text holds an escape JSON doesn't know");
        }
        if (high_) {
            high_ = 0;
            put(0xFFFD);
        }
        put(plain);
        state_ = State::Text;
        return true;
    }
    case State::Hex: {
        const int v = hex_value(c);
        if (v < 0)
            return fail("a \\u escape needs four hexadecimal digits");
        hex_ = hex_ * 16 + static_cast<char32_t>(v);
        if (++hex_digits_ == 4) {
            escaped_unit(hex_);
            state_ = State::Text;
        }
        return true;
    }
    case State::Literal:
        if (c != static_cast<unsigned char>(literal_[literal_at_]))
            return fail("a word other than true, false or null");
        // The value is handed on at its last letter, without waiting for the next byte: in "truex"
        // the events get true, and then the "x" is refused.
        if (literal_[++literal_at_] != '\0')
            return true;
        {
            bool going_on = true;
            if (literal_[0] == 'n')
                going_on = events_.null_value();
            else
                going_on = events_.boolean(literal_[0] == 't');
            if (!going_on)
                return stopped_ = true, false;
        }
        return after_value();
    case State::Number:
        return number_byte(c);
    case State::Skip:
        break; // feed() reads these in runs
    }
    return fail("the reader lost its place");
}

} // namespace tarnik

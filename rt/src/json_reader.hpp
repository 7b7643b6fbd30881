#pragma once
// The reader of JSON that comes from outside (web answers): it takes the
// text piece by piece as it arrives and hands each value to its events as
// soon as it is read, so no answer is ever held whole. Every text is cut
// while it is read to what its reader keeps (the rest is read and
// dropped), and cleaned on the way in: a NUL (raw or \u0000) is dropped,
// and an invalid UTF-8 sequence or a lone surrogate reads as one U+FFFD.
// One odd character in one text thus never costs the whole answer; only a
// text that isn't JSON in its structure is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik {

// What the text holds, in order. Each returns false to stop the reading.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual bool null_value() = 0;
    virtual bool boolean(bool value) = 0;
    // A whole number from 0 up that fits 64 unsigned bits.
    virtual bool unsigned_number(std::uint64_t value) = 0;
    // A negative whole number that fits 64 signed bits.
    virtual bool signed_number(std::int64_t value) = 0;
    // Any other number: with a fraction or an exponent, or too large for
    // 64 bits. One longer than a number needs to be reads as NaN.
    virtual bool other_number(double value) = 0;
    virtual bool text(std::string_view value) = 0;
    virtual bool key(std::string_view name) = 0;
    virtual bool start_object() = 0;
    virtual bool end_object() = 0;
    virtual bool start_array() = 0;
    virtual bool end_array() = 0;
    // The most bytes kept of the text or key that begins now, cut between
    // characters.
    virtual std::size_t text_bound(bool is_key) = 0;
    // A container begins past the reader's depth: true skips the whole
    // value (nothing of it is handed on, and it is read only for where it
    // ends), false refuses the text.
    virtual bool skip_too_deep() { return false; }
};

class JsonReader {
public:
    // Nesting past `max_depth` is refused, or skipped when the events ask
    // it (the events may refuse earlier). A skipped value costs a count of
    // its depth, however deep it goes; its insides are never checked, since
    // nothing of it is kept.
    explicit JsonReader(JsonEvents& events, std::size_t max_depth = 512);

    // Reads the next piece of the text; false once the text was refused or
    // the events stopped it (nothing more is read then).
    bool feed(std::string_view piece);
    // The text ended: false when it ended inside its value or held none.
    bool finish();

    // Why the text was refused ("parse error at byte 12: ..."); empty when
    // it wasn't, or when the events stopped it.
    const std::string& error() const { return error_; }
    bool stopped() const { return stopped_; }
    // Bytes read so far.
    std::uint64_t offset() const { return offset_; }

private:
    enum class State : std::uint8_t {
        Value,        // a value must come
        ValueOrClose, // after "[": a value or "]"
        KeyOrClose,   // after "{": a key or "}"
        Key,          // after "," in an object
        Colon,
        CommaOrClose, // after a value inside a container
        Done,         // the top value is read: only white space may follow
        Text,         // inside a string
        Escape,       // after a backslash
        Hex,          // inside \uXXXX
        Literal,      // inside true, false or null
        Number,
        Bom,  // inside a byte order mark at the start
        Skip, // inside a value skipped for its depth
    };

    bool fail(const char* what);
    bool step(unsigned char c);
    bool value_start(unsigned char c);
    bool after_value();
    bool start_text(bool is_key);
    bool end_text();
    void text_byte(unsigned char c);
    void put(char32_t cp);
    void flush_partial();
    void escaped_unit(char32_t unit);
    bool end_number();
    bool number_byte(unsigned char c);
    std::size_t skip_run(const unsigned char* p, std::size_t n);

    JsonEvents& events_;
    std::size_t max_depth_;
    std::vector<char> open_; // 'o' or 'a' per open container
    State state_ = State::Value;
    bool started_ = false;
    bool stopped_ = false;
    std::string error_;
    std::uint64_t offset_ = 0;

    // The string being read.
    bool is_key_ = false;
    std::string text_;
    std::size_t bound_ = 0;
    bool full_ = false;
    // A UTF-8 sequence under way: its code point so far, the continuation
    // bytes it still needs and those it has, and the second byte's range.
    char32_t seq_cp_ = 0;
    int seq_need_ = 0;
    int seq_have_ = 0;
    unsigned char seq_lo_ = 0x80, seq_hi_ = 0xBF;
    // \uXXXX under way, and a high surrogate waiting for its low half.
    char32_t hex_ = 0;
    int hex_digits_ = 0;
    char32_t high_ = 0;

    // true, false or null under way.
    const char* literal_ = nullptr;
    std::size_t literal_at_ = 0;

    // The number under way: its text (as long as a number can need) and
    // where its grammar stands.
    std::string number_;
    bool number_long_ = false;
    std::uint8_t number_state_ = 0;
    bool number_plain_ = true; // no fraction, no exponent

    std::size_t bom_at_ = 0;

    // The value skipped for its depth: the containers open in it, and
    // whether a text of it (or an escape in that text) is under way.
    std::uint64_t skip_depth_ = 0;
    bool skip_text_ = false;
    bool skip_escape_ = false;
};

} // namespace tarnik

/*
 * Turns `Event` values into JSON lines and reads such lines back. Writing visits the variant with
 * `Encoder`, which builds the text through `EventWriter`. Reading parses the line into a tree that
 * keeps repeated keys, then `read_event` picks the keys it needs through `Fields`, where one
 * mistake spoils the whole object. A separate path rewrites a line for the log with its ticket
 * hidden.
 */
#include "steam-op/src/event_codec.hpp"

#include "rt/src/text.hpp"
#include "steam-op/src/json_tree.hpp"

#include <limits>

namespace tarnik::steam_op {

namespace {

// Writes one event's keys in the protocol's order.
class EventWriter {
public:
    // Opens the object with `event` as its first key, which is why `key` can put a comma before
    // every later key without checking.
    explicit EventWriter(std::string_view word) {
        out_.reserve(128);
        out_ += "{\"event\":";
        append_json_string(out_, word);
    }
    // Leaves the object waiting for a value: the caller has to append exactly one before the next
    // `key` or `finish`.
    EventWriter& key(std::string_view k) {
        out_ += ',';
        append_json_string(out_, k);
        out_ += ':';
        return *this;
    }
    EventWriter& u64(std::string_view k, std::uint64_t v) {
        key(k).out_ += std::to_string(v);
        return *this;
    }
    // The key is written even without a value, as null, so the event has the same keys each time.
    EventWriter& opt_u64(std::string_view k, const std::optional<std::uint64_t>& v) {
        key(k).out_ += v ? std::to_string(*v) : "null";
        return *this;
    }
    EventWriter& text(std::string_view k, std::string_view v) {
        key(k);
        string(v);
        return *this;
    }
    EventWriter& opt_text(std::string_view k, const std::optional<std::string>& v) {
        key(k);
        if (v)
            string(*v);
        else
            out_ += "null";
        return *this;
    }
    EventWriter& boolean(std::string_view k, bool v) {
        key(k).out_ += v ? "true" : "false";
        return *this;
    }
    // Gives direct access to the text for arrays. What is appended here isn't escaped or checked,
    // so the caller must keep it valid JSON.
    std::string& raw() { return out_; }
    // Closes the object and moves the text out, so the writer mustn't be used afterwards.
    std::string finish() {
        out_ += '}';
        return std::move(out_);
    }

private:
    // `append_json_string` copies bytes from 0x20 up as they are, so invalid UTF-8 has to be
    // replaced before it gets there, or the line wouldn't be valid JSON.
    void string(std::string_view v) {
        if (is_valid_utf8(v))
            append_json_string(out_, v);
        else
            append_json_string(out_, utf8_lossy(v));
    }
    std::string out_;
};

// One overload for each event type. `std::visit` needs a match for every alternative, so a new
// event without an overload here doesn't compile.
struct Encoder {
    std::string operator()(const ev::Attached& e) const {
        return EventWriter("attached").u64("ms", e.ms).finish();
    }
    std::string operator()(const ev::Progress& e) const {
        return EventWriter("progress")
            .u64("id", e.id)
            .u64("bytes", e.bytes)
            .u64("total", e.total)
            .finish();
    }
    std::string operator()(const ev::Item& e) const {
        EventWriter w("item");
        w.u64("id", e.id).key("state");
        w.raw() += '[';
        for (std::size_t i = 0; i < e.state.size(); ++i) {
            if (i)
                w.raw() += ',';
            append_json_string(w.raw(), item_state_word(e.state[i]));
        }
        w.raw() += ']';
        return w.opt_text("folder", e.folder)
            .opt_u64("size", e.size)
            .opt_u64("installed", e.installed)
            .finish();
    }
    std::string operator()(const ev::ItemFailed& e) const {
        return EventWriter("item_failed")
            .u64("id", e.id)
            .text("code", error_code_word(e.code))
            .text("message", e.message)
            .finish();
    }
    std::string operator()(const ev::ItemCancelled& e) const {
        return EventWriter("item_cancelled")
            .u64("id", e.id)
            .text("outcome", cancel_outcome_word(e.outcome))
            .boolean("unsubscribed", e.unsubscribed)
            .finish();
    }
    std::string operator()(const ev::Dlc& e) const {
        EventWriter w("dlc");
        w.key("apps");
        auto& out = w.raw();
        out += '[';
        for (std::size_t i = 0; i < e.apps.size(); ++i) {
            const auto& a = e.apps[i];
            if (i)
                out += ',';
            // Only a number and two booleans go in, so nothing needs escaping. App 221100, owned
            // but not installed, gives `{"app":221100,"owned":true,"installed":false}`.
            out += "{\"app\":" + std::to_string(a.app) +
                   ",\"owned\":" + (a.owned ? "true" : "false") +
                   ",\"installed\":" + (a.installed ? "true" : "false") + "}";
        }
        out += ']';
        return w.finish();
    }
    std::string operator()(const ev::Appdir& e) const {
        return EventWriter("appdir").opt_text("folder", e.folder).finish();
    }
    std::string operator()(const ev::Ticket& e) const {
        return EventWriter("ticket").text("ticket", e.ticket).finish();
    }
    std::string operator()(const ev::Done&) const { return EventWriter("done").finish(); }
    std::string operator()(const ev::Cancelled&) const { return EventWriter("cancelled").finish(); }
    std::string operator()(const ev::Error& e) const {
        return EventWriter("error")
            .text("code", error_code_word(e.code))
            .text("message", e.message)
            .finish();
    }
};

using Kind = JsonValue::Kind;

// Reads the keys of one object; any key of interest that is missing when
// required, given twice or of the wrong kind marks the whole object bad.
class Fields {
public:
    // Keeps a reference only, so the object must outlive this reader.
    explicit Fields(const JsonValue& obj) : obj_(obj) {}
    // Once set, the mark stays. Callers can read all their keys first and ask once at the end;
    // until then the values may be mere defaults.
    bool bad() const { return bad_; }

    // Accepts whole numbers from zero up only: -1, 1.0 and "1" are of other kinds and mark the
    // object bad.
    std::uint64_t u64(std::string_view k) {
        const JsonValue* v = required(k);
        if (!v || v->kind != Kind::Unsigned)
            return fail<std::uint64_t>();
        return v->unsigned_;
    }
    // 4294967295 still fits and 4294967296 is bad. If `u64` has already failed, its 0 passes the
    // range test, but the mark remains.
    std::uint32_t u32(std::string_view k) {
        std::uint64_t v = u64(k);
        if (v > std::numeric_limits<std::uint32_t>::max())
            return fail<std::uint32_t>();
        return static_cast<std::uint32_t>(v);
    }
    bool boolean(std::string_view k) {
        const JsonValue* v = required(k);
        if (!v || v->kind != Kind::Bool)
            return fail<bool>();
        return v->boolean;
    }
    std::string text(std::string_view k) {
        const JsonValue* v = required(k);
        if (!v || v->kind != Kind::String)
            return fail<std::string>();
        return v->text;
    }
    // A missing or null value is fine and gives nothing; a value of another kind marks the object
    // bad.
    std::optional<std::uint64_t> opt_u64(std::string_view k) {
        const JsonValue* v = optional(k);
        if (!v)
            return std::nullopt;
        if (v->kind != Kind::Unsigned)
            return fail<std::optional<std::uint64_t>>();
        return v->unsigned_;
    }
    std::optional<std::string> opt_text(std::string_view k) {
        const JsonValue* v = optional(k);
        if (!v)
            return std::nullopt;
        if (v->kind != Kind::String)
            return fail<std::optional<std::string>>();
        return v->text;
    }
    // The pointer leads into the parsed tree and lives as long as that tree. Null means the object
    // is already marked bad.
    const JsonValue* array(std::string_view k) {
        const JsonValue* v = required(k);
        if (!v || v->kind != Kind::Array)
            return fail<const JsonValue*>();
        return v;
    }
    // Marks the object bad and returns an empty value of the type the caller has to return.
    template <class T>
    T fail() {
        bad_ = true;
        return T{};
    }

private:
    const JsonValue* required(std::string_view k) {
        // Zero and two are both refused here, so `find` can't return null below.
        if (obj_.count(k) != 1) {
            bad_ = true;
            return nullptr;
        }
        return obj_.find(k);
    }
    // Absent and null both give null.
    const JsonValue* optional(std::string_view k) {
        std::size_t n = obj_.count(k);
        // A repeated key is bad even if both values agree; the next test then returns null for it.
        if (n > 1)
            bad_ = true;
        if (n != 1)
            return nullptr;
        const JsonValue* v = obj_.find(k);
        return v->kind == Kind::Null ? nullptr : v;
    }
    const JsonValue& obj_;
    bool bad_ = false;
};

// Reads a string and maps it to an enum with `from_word`; an unknown word marks the object bad.
// The early return also happens when an earlier key was bad, which loses nothing, because the
// event is refused anyway.
template <class E, class F>
std::optional<E> word_of(Fields& f, std::string_view key, F from_word) {
    auto w = f.text(key);
    if (f.bad())
        return std::nullopt;
    auto e = from_word(w);
    // Called for the mark only; the int is dropped.
    if (!e)
        f.fail<int>();
    return e;
}

// Fills the event that `word` names and returns it only if no key was bad. An unknown word leaves
// `out` empty. Keys that aren't asked for are never looked at, so extra ones do no harm.
std::optional<Event> read_event(const JsonValue& obj, std::string_view word) {
    Fields f(obj);
    std::optional<Event> out;
    if (word == "attached") {
        out = ev::Attached{f.u64("ms")};
    } else if (word == "progress") {
        ev::Progress p;
        p.id = f.u64("id");
        p.bytes = f.u64("bytes");
        p.total = f.u64("total");
        out = p;
    } else if (word == "item") {
        ev::Item item;
        item.id = f.u64("id");
        // A missing array needs no handling of its own: `f` is marked by then and the check at the
        // end refuses the event.
        if (const JsonValue* state = f.array("state")) {
            for (const auto& w : state->items) {
                auto s = w.kind == Kind::String ? item_state_from_word(w.text) : std::nullopt;
                // One unknown state word refuses the whole item instead of passing on an
                // incomplete list.
                if (!s)
                    return std::nullopt;
                item.state.push_back(*s);
            }
        }
        item.folder = f.opt_text("folder");
        item.size = f.opt_u64("size");
        item.installed = f.opt_u64("installed");
        out = std::move(item);
    } else if (word == "item_failed") {
        ev::ItemFailed e;
        e.id = f.u64("id");
        auto code = word_of<ErrorCode>(f, "code", error_code_from_word);
        e.message = f.text("message");
        // Without a code the event keeps its default, but `f` is bad then and the event is never
        // returned.
        if (code)
            e.code = *code;
        out = std::move(e);
    } else if (word == "item_cancelled") {
        ev::ItemCancelled e;
        e.id = f.u64("id");
        auto outcome = word_of<CancelOutcome>(f, "outcome", cancel_outcome_from_word);
        e.unsubscribed = f.boolean("unsubscribed");
        if (outcome)
            e.outcome = *outcome;
        out = e;
    } else if (word == "dlc") {
        ev::Dlc d;
        if (const JsonValue* apps = f.array("apps")) {
            for (const auto& a : apps->items) {
                if (!a.is_object())
                    return std::nullopt;
                // Each app needs its own `Fields`. Its mark isn't seen by `f`, so it has to be
                // checked here, before the entry is added.
                Fields af(a);
                DlcInfo info;
                info.app = af.u32("app");
                info.owned = af.boolean("owned");
                info.installed = af.boolean("installed");
                if (af.bad())
                    return std::nullopt;
                d.apps.push_back(info);
            }
        }
        out = std::move(d);
    } else if (word == "appdir") {
        out = ev::Appdir{f.opt_text("folder")};
    } else if (word == "ticket") {
        out = ev::Ticket{f.text("ticket")};
    } else if (word == "done") {
        out = ev::Done{};
    } else if (word == "cancelled") {
        out = ev::Cancelled{};
    } else if (word == "error") {
        ev::Error e;
        auto code = word_of<ErrorCode>(f, "code", error_code_from_word);
        e.message = f.text("message");
        if (code)
            e.code = *code;
        out = std::move(e);
    }
    if (f.bad())
        return std::nullopt;
    return out;
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

std::string encode_event(const Event& e) {
    return std::visit(Encoder{}, e);
}

// Sorts a line in steps: no JSON object or no `event` key is plain text; an `event` that isn't a
// string, is given twice, names no known event or has bad keys is unknown; the rest is an event.
EventLine parse_event_line(std::string_view line) {
    auto parsed = parse_json(line);
    if (!parsed || !parsed->is_object())
        return PlainText{};
    const JsonValue& obj = *parsed;
    std::size_t n = obj.count("event");
    if (n == 0)
        return PlainText{};
    const JsonValue* word = obj.find("event");
    if (word->kind != Kind::String)
        return UnknownEvent{};
    // The word reported is the first of the repeated ones, as `find` stops at the first match.
    if (n > 1)
        return UnknownEvent{word->text};
    if (auto e = read_event(obj, word->text))
        return std::move(*e);
    return UnknownEvent{word->text};
}

std::string redact_event_line(std::string_view line) {
    constexpr std::string_view ticket = "ticket";
    // A line without the word is returned unchanged, byte for byte, and isn't parsed.
    if (line.find(ticket) == std::string_view::npos)
        return std::string(line);
    auto parsed = parse_json(line);
    if (parsed && parsed->is_object()) {
        std::size_t keys = 0;
        for (auto& m : parsed->members) {
            if (m.key == ticket) {
                // Starting from a fresh value also drops the children of a ticket that was an
                // array or object. Every top-level `ticket` key is treated so, repeated ones too.
                m.value = JsonValue{};
                m.value.kind = Kind::String;
                m.value.text = "<hidden>";
                ++keys;
            }
        }
        // `{"event":"ticket","ticket":"ab"}` has one key and one event word, 2 in all, and 2 are
        // found in the rewritten text, so that text is returned. An error event with the message
        // "no ticket" has 1 occurrence where 0 are expected, so it is hidden.
        std::string out = write_json(*parsed);
        // A ticket's word somewhere else (a nested key, a value) may sit
        // next to the ticket itself: hide the line whole then.
        if (occurrences(out, ticket) ==
            keys + (parsed->find("event") && parsed->find("event")->text == ticket))
            return out;
    }
    // Reached by lines that don't parse, aren't an object or failed the count.
    return "<hidden>";
}

} // namespace tarnik::steam_op

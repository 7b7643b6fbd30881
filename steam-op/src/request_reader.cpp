/*
 * Judges a request line and turns it into a typed Request, or into the message that says why it
 * was refused. Checks run from the outside in: length, UTF-8, JSON, protocol version, operation,
 * then that operation's field. The small readers each convert one JSON value and are passed to the
 * list and field readers, which build larger values from them. The first refusal stops the work
 * and is handed up unchanged, so one message comes back even when several things are wrong.
 */
#include "steam-op/src/request_reader.hpp"

#include "rt/src/text.hpp"
#include "steam-op/src/json_tree.hpp"

#include <limits>
#include <set>

namespace tarnik::steam_op {

namespace {

using Kind = JsonValue::Kind;
using Refusal = std::string;

// How a JSON value is named when it is not what a field wants.
std::string unexpected(const JsonValue& v) {
    switch (v.kind) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return std::string("boolean `") + (v.boolean ? "true" : "false") + "`";
    case Kind::Negative:
        return "integer `" + std::to_string(v.negative) + "`";
    case Kind::Unsigned:
        return "integer `" + std::to_string(v.unsigned_) + "`";
    case Kind::Float:
        return "floating point `" + v.text + "`";
    case Kind::String: {
        // The string is written through the JSON writer, so quotes or control characters in it
        // can't blur the message.
        std::string s = "string ";
        append_json_string(s, v.text);
        return s;
    }
    case Kind::Array:
        return "sequence";
    case Kind::Object:
        return "map";
    }
    // Reached when `kind` holds none of the listed values; the switch has no default.
    return "value";
}

// For a value of the wrong kind: the string "5" where a number is wanted gives: invalid type:
// string "5", expected u64.
Refusal invalid_type(const JsonValue& v, std::string_view expected) {
    return "invalid type: " + unexpected(v) + ", expected " + std::string(expected);
}
// For an integer outside the wanted range: -5 read as u64 gives: invalid value: integer `-5`,
// expected u64.
Refusal invalid_value(const JsonValue& v, std::string_view expected) {
    return "invalid value: " + unexpected(v) + ", expected " + std::string(expected);
}

Result<std::uint64_t, Refusal> read_u64(const JsonValue& v) {
    if (v.kind == Kind::Unsigned)
        return v.unsigned_;
    if (v.kind == Kind::Negative)
        return err(invalid_value(v, "u64"));
    return err(invalid_type(v, "u64"));
}

Result<std::uint32_t, Refusal> read_u32(const JsonValue& v) {
    if (v.kind == Kind::Unsigned) {
        // Tested before the cast, which would otherwise wrap: 4294967295 passes, while 4294967296
        // would become 0.
        if (v.unsigned_ > std::numeric_limits<std::uint32_t>::max())
            return err(invalid_value(v, "u32"));
        return static_cast<std::uint32_t>(v.unsigned_);
    }
    if (v.kind == Kind::Negative)
        return err(invalid_value(v, "u32"));
    return err(invalid_type(v, "u32"));
}

Result<std::string, Refusal> read_string(const JsonValue& v) {
    if (v.kind != Kind::String)
        return err(invalid_type(v, "a string"));
    return v.text;
}

// Applies `read_one` to each element and stops at the first refusal, so a partly read list is
// never returned. An empty array is accepted here; read_variant refuses it afterwards.
template <class T, class F>
Result<std::vector<T>, Refusal> read_list(const JsonValue& v, F read_one) {
    if (v.kind != Kind::Array)
        return err(invalid_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(v.items.size());
    for (const auto& item : v.items) {
        auto r = read_one(item);
        if (!r)
            return err(std::move(r.error()));
        out.push_back(std::move(*r));
    }
    return out;
}

// Members may come in any order, and keys other than these two are ignored.
Result<DownloadItem, Refusal> read_download_item(const JsonValue& v) {
    if (v.kind != Kind::Object)
        return err(invalid_type(v, "struct DownloadItem"));
    DownloadItem item;
    // Separate flags are needed because the values can't tell: an id of 0 looks like the default,
    // and an `expect` of null leaves the optional empty yet still counts as present for the
    // duplicate check.
    bool have_id = false, have_expect = false;
    for (const auto& m : v.members) {
        if (m.key == "id") {
            if (have_id)
                return err(Refusal("duplicate field `id`"));
            have_id = true;
            auto id = read_u64(m.value);
            if (!id)
                return err(std::move(id.error()));
            item.id = *id;
        } else if (m.key == "expect") {
            if (have_expect)
                return err(Refusal("duplicate field `expect`"));
            have_expect = true;
            if (m.value.kind != Kind::Null) {
                auto e = read_u64(m.value);
                if (!e)
                    return err(std::move(e.error()));
                item.expect = *e;
            }
        }
    }
    if (!have_id)
        return err(Refusal("missing field `id`"));
    return item;
}

// Reads the operation's one field from the envelope: present once, of the
// right kind. `read` turns the value into the field.
template <class T, class F>
Result<T, Refusal> read_field(const JsonValue& obj, std::string_view name, F read) {
    std::optional<T> value;
    for (const auto& m : obj.members) {
        if (m.key == "v" || m.key == "op") {
            // The version and op were looked up by name before this, which doesn't show a repeat,
            // so repeats of those two keys are refused here. Other unknown keys pass without a
            // check.
            if (obj.count(m.key) > 1)
                return err("duplicate field `" + m.key + "`");
            continue;
        }
        if (m.key != name)
            continue;
        if (value)
            return err("duplicate field `" + std::string(name) + "`");
        auto r = read(m.value);
        if (!r)
            return err(std::move(r.error()));
        value.emplace(std::move(*r));
    }
    // `value` is still empty here when no member had the name; a member with a bad value has
    // already returned its own refusal.
    if (!value)
        return err("missing field `" + std::string(name) + "`");
    return std::move(*value);
}

// Reports the first id met a second time: for 7, 9, 7 the message is "items names 7 twice".
template <class Id>
std::optional<Refusal> no_repeats(const std::vector<Id>& ids, std::string_view field) {
    std::set<Id> seen;
    for (Id id : ids)
        if (!seen.insert(id).second)
            return std::string(field) + " names " + std::to_string(id) + " twice";
    return std::nullopt;
}

Result<Request, Refusal> read_variant(const JsonValue& obj, std::string_view op) {
    auto u64s = [](const JsonValue& v) { return read_list<std::uint64_t>(v, read_u64); };
    auto u32s = [](const JsonValue& v) { return read_list<std::uint32_t>(v, read_u32); };
    // Emptiness and repeats are judged after the whole list has been read, so a badly typed
    // element is reported ahead of either. `apps` has its own checks below because its message
    // names another field.
    auto items_rule = [](const auto& ids) -> std::optional<Refusal> {
        if (ids.empty())
            return Refusal("items is empty");
        return no_repeats(ids, "items");
    };
    if (op == "download") {
        auto items = read_field<std::vector<DownloadItem>>(obj, "items", [](const JsonValue& v) {
            return read_list<DownloadItem>(v, read_download_item);
        });
        if (!items)
            return err(std::move(items.error()));
        // The rule compares ids alone, so the same id given twice with different `expect` values
        // is refused too.
        std::vector<std::uint64_t> ids;
        for (const auto& i : *items)
            ids.push_back(i.id);
        if (auto r = items_rule(ids))
            return err(std::move(*r));
        return Request(req::Download{std::move(*items)});
    }
    if (op == "unsubscribe" || op == "state") {
        auto items = read_field<std::vector<std::uint64_t>>(obj, "items", u64s);
        if (!items)
            return err(std::move(items.error()));
        if (auto r = items_rule(*items))
            return err(std::move(*r));
        if (op == "state")
            return Request(req::State{std::move(*items)});
        return Request(req::Unsubscribe{std::move(*items)});
    }
    if (op == "dlc") {
        auto apps = read_field<std::vector<std::uint32_t>>(obj, "apps", u32s);
        if (!apps)
            return err(std::move(apps.error()));
        if (apps->empty())
            return err(Refusal("apps is empty"));
        if (auto r = no_repeats(*apps, "apps"))
            return err(std::move(*r));
        return Request(req::Dlc{std::move(*apps)});
    }
    if (op == "appdir") {
        auto app = read_field<std::uint32_t>(obj, "app", read_u32);
        if (!app)
            return err(std::move(app.error()));
        return Request(req::Appdir{*app});
    }
    if (op == "authticket") {
        auto identity = read_field<std::string>(obj, "identity", read_string);
        if (!identity)
            return err(std::move(identity.error()));
        if (identity->empty())
            return err(Refusal("identity is empty"));
        // A std::string can hold a NUL, but anything reading it as a C string would stop there and
        // see a shorter identity.
        if (identity->find('\0') != std::string::npos)
            return err(Refusal("identity contains a NUL character"));
        return Request(req::Authticket{std::move(*identity)});
    }
    std::string unknown = "unknown variant `" + std::string(op) +
                          "`, expected one of `download`, `unsubscribe`, `state`, `dlc`, "
                          "`appdir`, `authticket`";
    return err(std::move(unknown));
}

} // namespace

Result<Request, std::string> parse_request_line(std::string_view text) {
    // Strips every trailing line feed and carriage return, so lines ended by LF, by CR LF or by
    // the end of input read alike.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    // Blank input is caught before parsing so that it gets this message and not a JSON syntax
    // error.
    if (trim_unicode_space(text).empty())
        return err(Refusal("no request"));
    auto parsed = parse_json(text);
    if (!parsed)
        return err("not JSON: " + parsed.error());
    const JsonValue& obj = *parsed;
    if (!obj.is_object())
        return err(Refusal("the request isn't a JSON object"));
    const JsonValue* v = obj.find("v");
    if (!v)
        return err(Refusal("v is missing"));
    // The kind is tested first because `unsigned_` is the number just for that kind. Judging the
    // version ahead of the op means a request in another version is refused for its version,
    // whatever op it names.
    if (v->kind != Kind::Unsigned || v->unsigned_ != static_cast<unsigned>(protocol_version))
        return err("protocol version " + write_json(*v) + " isn't spoken here");
    const JsonValue* op = obj.find("op");
    if (!op)
        return err(Refusal("op is missing"));
    if (op->kind != Kind::String)
        return err(Refusal("op isn't a string"));
    return read_variant(obj, op->text);
}

Result<Request, std::string> judge_request_bytes(std::string_view bytes) {
    // The limit counts the line feed: 1,048,576 bytes pass and 1,048,577 don't. The reader's one
    // extra byte is what makes an overlong line show up here, and it is refused before its cut-off
    // text could be parsed as JSON.
    if (bytes.size() > max_request_bytes)
        return err("the request is longer than " + std::to_string(max_request_bytes) + " bytes");
    // Must come before parse_request_line, which takes UTF-8 for granted.
    if (!is_valid_utf8(bytes))
        return err(Refusal("the request isn't UTF-8"));
    return parse_request_line(bytes);
}

} // namespace tarnik::steam_op

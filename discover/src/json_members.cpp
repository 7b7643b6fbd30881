#include "discover/src/json_members.hpp"

#include "discover/src/records.hpp"
#include "rt/src/json_reader.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tarnik::discover {

namespace {

// Every member name a record reads, lower-cased: members of other names
// are dropped as they are parsed, so they cost nothing to keep. Sorted.
constexpr std::string_view read_names[] = {
    "about_text",
    "added_by_steam_id",
    "added_date",
    "admin_alias",
    "authenticated",
    "authurl",
    "blacklist",
    "consecutive_offline_days",
    "country_code",
    "creator_name",
    "discord_invite",
    "dlcflags",
    "editors",
    "entity_type",
    "entity_value",
    "error",
    "friendly_name",
    "group_name",
    "groups",
    "has_admin_permissions",
    "has_ai_encounters",
    "hash",
    "id",
    "is_admin",
    "is_editor",
    "is_owner",
    "is_roleplay",
    "is_subscribed",
    "is_super_user",
    "language",
    "languages",
    "last_online_at",
    "list_id",
    "list_name",
    "lists",
    "map_name",
    "mods",
    "name",
    "owner_steam_id",
    "query_port",
    "reason",
    "reboot_interval_minutes",
    "reboot_time_utc",
    "server_count",
    "server_group",
    "server_group_id",
    "server_ids",
    "server_ip",
    "server_port",
    "server_type",
    "servers",
    "steam_id",
    "steamid",
    "timestamp",
    "token",
    "updated_date",
    "website_url",
    "wipe_date",
};

static_assert(std::is_sorted(std::begin(read_names), std::end(read_names)));

bool is_read_name(std::string_view key) {
    if (key.size() > 32)
        return false;
    char lower[32];
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view k(lower, key.size());
    return std::binary_search(std::begin(read_names), std::end(read_names), k);
}

// Bytes of a text read beyond its bound, so that trimming white space
// before the cut (as read_text does) still finds the same text.
constexpr std::size_t text_slack = 4096;
// A key longer than every name a record reads.
constexpr std::size_t key_bound = 33;

} // namespace

// Named apart: AnswerParser's state holds it, and batched builds would warn
// of a member whose type lies in an unnamed namespace.
namespace json_members_impl {

// Builds the answer's value from the reader's events, as nlohmann's own
// builder does, but refuses nesting past max_answer_depth before building
// it, never keeps a member that no record reads, and counts what it holds
// against its bounds as it builds it. (The library's filtering parser
// looks back over a container's members after each one it ends, which
// makes a long array cost its length squared.)
class AnswerBuilder final : public JsonEvents {
public:
    explicit AnswerBuilder(const AnswerBounds& bounds) : bounds_(bounds) {}
    AnswerBuilder(std::string_view streamed, ArrayStream* stream, const AnswerBounds& bounds)
        : bounds_(bounds), streamed_(streamed), stream_(stream) {}

    json root;
    bool too_deep = false;
    // The answer would hold more than its bounds let it.
    bool too_large = false;
    const AnswerBounds& bounds() const { return bounds_; }

    bool null_value() override { return scalar(json(nullptr)); }
    bool boolean(bool v) override { return scalar(json(v)); }
    bool unsigned_number(std::uint64_t v) override { return scalar(json(v)); }
    bool signed_number(std::int64_t v) override { return scalar(json(v)); }
    bool other_number(double v) override {
        // A number too long to be one: no value.
        return scalar(std::isnan(v) ? json(nullptr) : json(v));
    }
    bool text(std::string_view v) override { return scalar(json(std::string(v)), v.size()); }

    bool start_object() override { return open(json::value_t::object); }
    bool start_array() override { return open(json::value_t::array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(std::string_view k) override {
        if (skip_level_ == 0) {
            skip_next_ = !is_read_name(k);
            key_.assign(k);
        }
        return true;
    }

    // Past the reader's own depth the builder is already skipping: inside
    // an element, which is refused alone, the reader skips the rest of the
    // value by counting, however deep it goes. (Outside one the answer was
    // refused at max_answer_depth.)
    bool skip_too_deep() override { return in_element(); }

    std::size_t text_bound(bool is_key) override {
        if (is_key)
            return key_bound;
        if (skip_level_ > 0 || skip_next_ || element_full() || element_over_)
            return 0;
        if (iequals_ascii(key_, "about_text"))
            return max_about_bytes + text_slack;
        return db::max_outside_text_bytes + text_slack;
    }

private:
    // Where the next value goes: the root, the end of the open array, or
    // the open object's member of the last key.
    json* place(json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            auto& array = parent.get_ref<json::array_t&>();
            array.push_back(std::move(v));
            return &array.back();
        }
        json& slot = parent.get_ref<json::object_t&>()[key_];
        slot = std::move(v);
        return &slot;
    }

    // True (and the skip taken) when the coming value is not kept.
    bool skipped() {
        if (skip_level_ > 0)
            return true;
        if (skip_next_) {
            skip_next_ = false;
            return true;
        }
        return false;
    }

    // True when the open container is a streamed array.
    bool in_stream() const { return !open_.empty() && streaming_.back(); }
    // True inside an element of a streamed array (which is always the
    // root object's member).
    bool in_element() const { return open_.size() > 2 && streaming_[1]; }

    // Inside an element, a list that holds as many entries as an element
    // may: what comes next in it is dropped, and the element with it.
    bool element_full() {
        if (!in_element() || !open_.back()->is_array() ||
            open_.back()->get_ref<json::array_t&>().size() < max_element_entries)
            return false;
        if (!element_refusal_)
            element_refusal_ =
                fmt::format("a list in it holds more than {} entries", max_element_entries);
        return true;
    }

    // A value's share of what the parsed value costs beside its text:
    // nlohmann's value, and a member's node in its object.
    static constexpr std::size_t value_cost = 48;

    enum class Room : std::uint8_t { Kept, Dropped, Full };

    // Counts the coming value, of that many bytes of text, where it goes:
    // Dropped once its element holds more than one may (the element is
    // left out then, and the rest of it is not kept), Full once the answer
    // holds more than it may (the answer is refused).
    Room room(std::size_t text_bytes) {
        std::size_t cost = value_cost + text_bytes;
        if (!open_.empty() && open_.back()->is_object())
            cost += key_.size();
        if (in_element() || in_stream()) {
            element_held_ += cost;
            if (element_held_ <= bounds_.element)
                return Room::Kept;
            element_over_ = true;
            if (!element_refusal_)
                element_refusal_ =
                    fmt::format("it holds more than {}", bound_text(bounds_.element));
            return Room::Dropped;
        }
        held_ += cost;
        if (held_ <= bounds_.held)
            return Room::Kept;
        too_large = true;
        return Room::Full;
    }

    bool scalar(json&& v, std::size_t text_bytes = 0) {
        if (skipped() || element_full() || element_over_)
            return true;
        if (in_stream()) {
            stream_->element(std::move(v));
            return true;
        }
        const Room r = room(text_bytes);
        if (r == Room::Kept)
            place(std::move(v));
        return r != Room::Full;
    }

    bool open(json::value_t type) {
        if (++depth_ > max_answer_depth) {
            if (!in_element()) {
                too_deep = true;
                return false;
            }
            // Only the element is lost: the rest of it is read and dropped.
            if (!element_refusal_)
                element_refusal_ =
                    fmt::format("it is nested deeper than {} levels", max_answer_depth);
            if (skip_level_ == 0) {
                skip_level_ = 1;
                return true;
            }
        }
        if (skip_level_ > 0) {
            ++skip_level_;
            return true;
        }
        if (skipped() || element_full() || element_over_) {
            skip_level_ = 1;
            return true;
        }
        if (const Room r = room(0); r != Room::Kept) {
            skip_level_ = 1;
            return r != Room::Full;
        }
        const bool streamed = stream_ && type == json::value_t::array && open_.size() == 1 &&
                              open_.back()->is_object() && iequals_ascii(key_, streamed_);
        open_.push_back(place(json(type)));
        streaming_.push_back(streamed);
        if (streamed)
            stream_->begin(key_);
        return true;
    }

    bool close() {
        --depth_;
        if (skip_level_ > 0) {
            --skip_level_;
            return true;
        }
        open_.pop_back();
        streaming_.pop_back();
        // A whole element of a streamed array: handed on, not kept.
        if (in_stream()) {
            auto& array = open_.back()->get_ref<json::array_t&>();
            if (element_refusal_)
                stream_->refused(array.back(), std::move(*element_refusal_));
            else
                stream_->element(std::move(array.back()));
            element_refusal_.reset();
            element_held_ = 0;
            element_over_ = false;
            array.pop_back();
        }
        return true;
    }

    AnswerBounds bounds_;
    std::string_view streamed_;
    ArrayStream* stream_ = nullptr;
    std::vector<json*> open_;
    std::vector<bool> streaming_;
    std::string key_;
    std::size_t depth_ = 0;
    std::size_t skip_level_ = 0;
    bool skip_next_ = false;
    std::optional<std::string> element_refusal_;
    // What the answer's value holds outside the element being read, and
    // what that element holds.
    std::size_t held_ = 0;
    std::size_t element_held_ = 0;
    bool element_over_ = false;
};

} // namespace json_members_impl

struct AnswerParser::Impl {
    explicit Impl(const AnswerBounds& bounds) : builder(bounds), reader(builder) {}
    Impl(std::string_view streamed, ArrayStream& stream, const AnswerBounds& bounds)
        : builder(streamed, &stream, bounds), reader(builder) {}
    json_members_impl::AnswerBuilder builder;
    JsonReader reader;
};

AnswerParser::AnswerParser(const AnswerBounds& bounds) : impl_(std::make_unique<Impl>(bounds)) {}

AnswerParser::AnswerParser(std::string_view streamed, ArrayStream& stream,
                           const AnswerBounds& bounds)
    : impl_(std::make_unique<Impl>(streamed, stream, bounds)) {}

AnswerParser::~AnswerParser() = default;

bool AnswerParser::feed(std::string_view piece) {
    return impl_->reader.feed(piece);
}

ApiResult<json> AnswerParser::finish() {
    auto& i = *impl_;
    const bool read = i.reader.finish();
    if (i.builder.too_deep)
        return err(DiscoverApiError::bad_answer(
            fmt::format("the answer is nested deeper than {} levels", max_answer_depth)));
    if (i.builder.too_large)
        return err(DiscoverApiError::bad_answer(
            fmt::format("the answer holds more than {}", bound_text(i.builder.bounds().held))));
    if (!read)
        return err(DiscoverApiError::bad_answer(
            i.reader.error().empty() ? std::string("the answer isn't JSON") : i.reader.error()));
    return std::move(i.builder.root);
}

ApiResult<json> parse_answer(std::string_view body, const AnswerBounds& bounds) {
    AnswerParser parser(bounds);
    parser.feed(body);
    return parser.finish();
}

ApiResult<json> parse_answer(std::string_view body, std::string_view streamed, ArrayStream& stream,
                             const AnswerBounds& bounds) {
    AnswerParser parser(streamed, stream, bounds);
    parser.feed(body);
    return parser.finish();
}

std::string bound_text(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

const json::object_t::value_type* member_entry(const json& value, std::string_view name) {
    if (!value.is_object())
        return nullptr;
    const auto& object = value.get_ref<const json::object_t&>();
    auto it = object.find(name);
    if (it == object.end())
        it = std::find_if(object.begin(), object.end(),
                          [&](const auto& m) { return iequals_ascii(m.first, name); });
    if (it == object.end() || it->second.is_null())
        return nullptr;
    return &*it;
}

const json* member(const json& value, std::string_view name) {
    const auto* entry = member_entry(value, name);
    return entry ? &entry->second : nullptr;
}

std::string read_text(const json* value, std::size_t max_bytes) {
    if (!value)
        return {};
    if (value->is_string())
        return std::string(
            utf8_prefix(trim_unicode_space(value->get_ref<const std::string&>()), max_bytes));
    if (value->is_number())
        return value->dump();
    return {};
}

std::optional<std::int64_t> read_integer(const json* value) {
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_string())
        return rt::parse_signed_i64(trim_unicode_space(value->get_ref<const std::string&>()));
    return std::nullopt;
}

bool read_flag(const json* value) {
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_integer())
        return value->is_number_unsigned() ? value->get<std::uint64_t>() == 1
                                           : value->get<std::int64_t>() == 1;
    if (value->is_string()) {
        const auto& s = value->get_ref<const std::string&>();
        return iequals_ascii(s, "true") || trim_unicode_space(s) == "1";
    }
    return false;
}

std::optional<std::uint64_t> read_id(const json* value) {
    if (const auto n = read_integer(value); n && *n >= 0)
        return *n == 0 ? std::nullopt
                       : std::optional<std::uint64_t>(static_cast<std::uint64_t>(*n));
    const auto text = read_text(value);
    const auto id = rt::parse_unsigned<std::uint64_t>(text);
    if (!id || *id == 0)
        return std::nullopt;
    return id;
}

} // namespace tarnik::discover

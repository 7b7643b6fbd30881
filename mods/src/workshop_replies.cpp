#include "mods/src/workshop_replies.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/servers_text.hpp"
#include "mods/src/steam_files.hpp"
#include "rt/src/text.hpp"

#include "rt/src/json_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace tarnik::mods {

namespace {

// Steam's answers nest five levels; an answer nested deeper is no answer of
// Steam's and is refused as soon as it goes past this, before it costs more.
constexpr std::size_t max_reply_depth = 16;

// One scalar of an answer as read.
struct Scalar {
    enum class Kind { Absent, Unsigned, Signed, Text, Other };
    Scalar() = default;
    explicit Scalar(Kind k) : kind(k) {}
    Kind kind = Kind::Absent;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    std::string text;
};

// A non-negative integer, or a string of decimal digits with an optional "+".
std::optional<std::uint64_t> id_or_size(const Scalar& v) {
    switch (v.kind) {
    case Scalar::Kind::Unsigned:
        return v.u;
    case Scalar::Kind::Signed:
        return v.i >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(v.i))
                        : std::nullopt;
    case Scalar::Kind::Text:
        return parse_plus_u64(v.text);
    default:
        return std::nullopt;
    }
}

// An integer that fits a signed 64-bit number.
std::optional<std::int64_t> signed_integer(const Scalar& v) {
    if (v.kind == Scalar::Kind::Signed)
        return v.i;
    if (v.kind == Scalar::Kind::Unsigned && v.u <= rt::i64_max)
        return static_cast<std::int64_t>(v.u);
    return std::nullopt;
}

// Reads an answer as a stream of events and keeps only the fields asked
// for, so that an answer costs what is kept of it, not what was sent: a
// text is kept only where a field is read, cut to what the store keeps
// while it is read. Where a key is written twice, the later value counts,
// as it would in a parsed document.
class ReplyReader : public JsonEvents {
public:
    // Where a value lies: the role of the container it is in, and its key.
    enum class Role { None, Root, Response, List, Item, Children, Child, Other };

    bool null_value() override { return scalar(Scalar(Scalar::Kind::Other)); }
    bool boolean(bool) override { return scalar(Scalar(Scalar::Kind::Other)); }
    bool signed_number(std::int64_t v) override {
        Scalar s(Scalar::Kind::Signed);
        s.i = v;
        return scalar(std::move(s));
    }
    bool unsigned_number(std::uint64_t v) override {
        Scalar s(Scalar::Kind::Unsigned);
        s.u = v;
        return scalar(std::move(s));
    }
    bool other_number(double) override { return scalar(Scalar(Scalar::Kind::Other)); }
    bool text(std::string_view v) override {
        if (!wants_text())
            return scalar(Scalar(Scalar::Kind::Other));
        Scalar s(Scalar::Kind::Text);
        s.text = std::string(v);
        return scalar(std::move(s));
    }
    bool start_object() override { return open(true); }
    bool start_array() override { return open(false); }
    bool key(std::string_view k) override {
        frames_.back().key = k.size() <= max_key_bytes ? std::string(k) : std::string();
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    std::size_t text_bound(bool is_key) override {
        // A longer key is no key of Steam's: one byte more tells it apart.
        if (is_key)
            return max_key_bytes + 1;
        return wants_text() ? db::max_outside_text_bytes : 0;
    }

    // The error of a read these events stopped.
    std::string error() const {
        return fmt::format("it nests deeper than {} levels", max_reply_depth);
    }

protected:
    struct Frame {
        Role role = Role::Other;
        bool object = false;
        std::string key;
        std::size_t index = 0;
    };

    // The role of a container opened where the last frame stands.
    virtual Role role_of(const Frame* parent, bool object) = 0;
    // A scalar at a key of a frame of that role.
    virtual void field(Role role, const std::string& key, Scalar value) = 0;
    // A container of that role closed.
    virtual void closed(Role) {}
    // Whether the next text is read into a field.
    virtual bool text_field(Role role, const std::string& key) const = 0;

    const Frame* parent() const { return frames_.empty() ? nullptr : &frames_.back(); }

private:
    static constexpr std::size_t max_key_bytes = 64;

    bool wants_text() const {
        const auto* p = parent();
        return p && text_field(p->role, p->key);
    }

    bool scalar(Scalar value) {
        if (auto* p = frames_.empty() ? nullptr : &frames_.back()) {
            if (p->role != Role::Other)
                field(p->role, p->object ? p->key : std::string(), std::move(value));
            ++p->index;
        }
        return true;
    }

    bool open(bool object) {
        if (frames_.size() >= max_reply_depth)
            return false;
        const auto* p = parent();
        // A container where a field is read makes the field absent.
        if (p && p->role != Role::Other)
            field(p->role, p->object ? p->key : std::string(), Scalar(Scalar::Kind::Other));
        Role role = role_of(p, object);
        frames_.push_back(Frame{role, object, {}, 0});
        return true;
    }

    bool close() {
        const Role role = frames_.back().role;
        frames_.pop_back();
        if (!frames_.empty())
            ++frames_.back().index;
        closed(role);
        return true;
    }

    std::vector<Frame> frames_;
};

// response.publishedfiledetails[*]
class DetailsReader final : public ReplyReader {
public:
    bool list_found = false;
    std::vector<PublishedFileDetails> items;

private:
    struct Item {
        Scalar id, result, title, time_updated, file_size;
    };
    Item item_;

    Role role_of(const Frame* p, bool object) override {
        if (!p)
            return object ? Role::Root : Role::Other;
        if (p->role == Role::Root && p->key == "response") {
            list_found = false;
            items.clear();
            return object ? Role::Response : Role::Other;
        }
        if (p->role == Role::Response && p->key == "publishedfiledetails") {
            list_found = !object;
            items.clear();
            return object ? Role::Other : Role::List;
        }
        if (p->role == Role::List && object) {
            item_ = Item{};
            return Role::Item;
        }
        return Role::Other;
    }

    bool text_field(Role role, const std::string& key) const override {
        return role == Role::Item &&
               (key == "title" || key == "publishedfileid" || key == "file_size");
    }

    void field(Role role, const std::string& key, Scalar v) override {
        if (role == Role::Root && key == "response") {
            list_found = false;
            items.clear();
        } else if (role == Role::Response && key == "publishedfiledetails") {
            list_found = false;
            items.clear();
        } else if (role == Role::Item) {
            if (key == "publishedfileid")
                item_.id = std::move(v);
            else if (key == "result")
                item_.result = std::move(v);
            else if (key == "title")
                item_.title = std::move(v);
            else if (key == "time_updated")
                item_.time_updated = std::move(v);
            else if (key == "file_size")
                item_.file_size = std::move(v);
        }
    }

    void closed(Role role) override {
        if (role != Role::Item)
            return;
        const auto id = id_or_size(item_.id);
        if (!id)
            return;
        PublishedFileDetails d;
        d.publishedfileid = *id;
        const auto result = signed_integer(item_.result);
        d.found = result && *result == 1;
        if (d.found) {
            if (item_.title.kind == Scalar::Kind::Text)
                d.title = std::move(item_.title.text);
            if (auto time = signed_integer(item_.time_updated); time && *time > 0)
                d.time_updated = *time;
            d.file_size = id_or_size(item_.file_size);
        }
        items.push_back(std::move(d));
    }
};

// response.collectiondetails[0].children[*]
class CollectionReader final : public ReplyReader {
public:
    bool list_found = false;
    bool usable = false; // the first entry is an object with result 1
    bool children_found = false;
    std::vector<std::pair<std::int64_t, std::uint64_t>> children;

private:
    Scalar result_;
    Scalar child_id_, child_order_;

    void reset_list(bool found) {
        list_found = found;
        usable = false;
        children_found = false;
        children.clear();
        result_ = Scalar();
    }

    Role role_of(const Frame* p, bool object) override {
        if (!p)
            return object ? Role::Root : Role::Other;
        if (p->role == Role::Root && p->key == "response") {
            reset_list(false);
            return object ? Role::Response : Role::Other;
        }
        if (p->role == Role::Response && p->key == "collectiondetails") {
            reset_list(!object);
            return object ? Role::Other : Role::List;
        }
        if (p->role == Role::List && p->index == 0 && object)
            return Role::Item;
        if (p->role == Role::Item && p->key == "children") {
            children_found = !object;
            children.clear();
            return object ? Role::Other : Role::Children;
        }
        if (p->role == Role::Children && object) {
            child_id_ = Scalar();
            child_order_ = Scalar();
            return Role::Child;
        }
        return Role::Other;
    }

    bool text_field(Role role, const std::string& key) const override {
        return role == Role::Child && key == "publishedfileid";
    }

    void field(Role role, const std::string& key, Scalar v) override {
        if (role == Role::Root && key == "response") {
            reset_list(false);
        } else if (role == Role::Response && key == "collectiondetails") {
            reset_list(false);
        } else if (role == Role::Item) {
            if (key == "result")
                result_ = std::move(v);
            else if (key == "children")
                children_found = false, children.clear();
        } else if (role == Role::Child) {
            if (key == "publishedfileid")
                child_id_ = std::move(v);
            else if (key == "sortorder")
                child_order_ = std::move(v);
        }
    }

    void closed(Role role) override {
        if (role == Role::Item) {
            const auto r = signed_integer(result_);
            usable = r && *r == 1;
        } else if (role == Role::Child) {
            if (const auto id = id_or_size(child_id_))
                children.emplace_back(signed_integer(child_order_).value_or(0), *id);
        }
    }
};

// Runs a reader over the body; the error when the body isn't JSON or nests
// too deep.
template <class Reader>
Result<void, WorkshopApiError> read_reply(std::string_view body, Reader& events) {
    JsonReader reader(events);
    if (!reader.feed(body) || !reader.finish())
        return err(
            WorkshopApiError::unreadable(reader.stopped() ? events.error() : reader.error()));
    return {};
}

} // namespace

WorkshopApiError WorkshopApiError::transport(std::string text) {
    return {Kind::Transport, std::move(text), 0};
}

WorkshopApiError WorkshopApiError::http(std::uint16_t status) {
    return {Kind::Http, {}, status};
}

WorkshopApiError WorkshopApiError::unreadable(std::string text) {
    return {Kind::Unreadable, std::move(text), 0};
}

std::string WorkshopApiError::display() const {
    switch (kind) {
    case Kind::Transport:
        return text;
    case Kind::Http:
        return fmt::format("Steam's Web API answered with HTTP {}", status);
    case Kind::Unreadable:
        return fmt::format("Steam's Web API sent a reply that couldn't be read: {}", text);
    }
    return text;
}

std::string display_workshop_api_error(const WorkshopApiError& e) {
    return e.display();
}

DetailsResult parse_details_reply(std::string_view body) {
    DetailsReader reader;
    if (auto read = read_reply(body, reader); !read)
        return err(std::move(read).error());
    if (!reader.list_found)
        return err(WorkshopApiError::unreadable("no response.publishedfiledetails"));
    return std::move(reader.items);
}

CollectionResult parse_collection_reply(std::string_view body) {
    using Ids = std::optional<std::vector<std::uint64_t>>;
    CollectionReader reader;
    if (auto read = read_reply(body, reader); !read)
        return err(std::move(read).error());
    if (!reader.list_found)
        return err(WorkshopApiError::unreadable("no response.collectiondetails"));
    if (!reader.usable || !reader.children_found || reader.children.empty())
        return Ids();
    auto ordered = std::move(reader.children);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint64_t> ids;
    ids.reserve(ordered.size());
    for (const auto& [_, id] : ordered)
        ids.push_back(id);
    return Ids(std::move(ids));
}

} // namespace tarnik::mods

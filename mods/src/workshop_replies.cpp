#include "mods/src/workshop_replies.hpp"

#include "mods/src/steam_files.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace tarnik::mods {

using json = nlohmann::json;

namespace {

constexpr auto i64_max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// A non-negative integer, or a string of decimal digits with an optional "+".
std::optional<std::uint64_t> id_or_size(const json* v) {
    if (!v)
        return std::nullopt;
    if (v->is_number_unsigned())
        return v->get<std::uint64_t>();
    if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        return n >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(n)) : std::nullopt;
    }
    if (v->is_string())
        return parse_plus_u64(v->get_ref<const std::string&>());
    return std::nullopt;
}

// An integer that fits a signed 64-bit number.
std::optional<std::int64_t> signed_integer(const json* v) {
    if (!v || !v->is_number_integer())
        return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        return u <= i64_max ? std::optional<std::int64_t>(static_cast<std::int64_t>(u))
                            : std::nullopt;
    }
    return v->get<std::int64_t>();
}

const json* member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool result_is_one(const json& item) {
    const auto r = signed_integer(member(item, "result"));
    return r && *r == 1;
}

// The array at response.<key>.
Result<const json*, WorkshopApiError> response_array(const json& doc, const char* key) {
    const json* response = doc.is_object() ? member(doc, "response") : nullptr;
    const json* list = response && response->is_object() ? member(*response, key) : nullptr;
    if (!list || !list->is_array())
        return err(WorkshopApiError::unreadable(fmt::format("no response.{}", key)));
    return list;
}

Result<json, WorkshopApiError> parse_json(std::string_view body) {
    try {
        return json::parse(body);
    } catch (const json::exception& e) {
        return err(WorkshopApiError::unreadable(e.what()));
    }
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
    auto doc = parse_json(body);
    if (!doc)
        return err(std::move(doc).error());
    auto list = response_array(*doc, "publishedfiledetails");
    if (!list)
        return err(std::move(list).error());
    std::vector<PublishedFileDetails> out;
    for (const auto& item : **list) {
        if (!item.is_object())
            continue;
        const auto id = id_or_size(member(item, "publishedfileid"));
        if (!id)
            continue;
        PublishedFileDetails d;
        d.publishedfileid = *id;
        d.found = result_is_one(item);
        if (d.found) {
            if (const auto* t = member(item, "title"); t && t->is_string())
                d.title = t->get<std::string>();
            if (auto time = signed_integer(member(item, "time_updated")); time && *time > 0)
                d.time_updated = *time;
            d.file_size = id_or_size(member(item, "file_size"));
        }
        out.push_back(std::move(d));
    }
    return out;
}

CollectionResult parse_collection_reply(std::string_view body) {
    using Ids = std::optional<std::vector<std::uint64_t>>;
    auto doc = parse_json(body);
    if (!doc)
        return err(std::move(doc).error());
    auto list = response_array(*doc, "collectiondetails");
    if (!list)
        return err(std::move(list).error());
    const auto& details = **list;
    if (details.empty())
        return Ids();
    const auto& first = details.front();
    if (!first.is_object() || !result_is_one(first))
        return Ids();
    const json* children = member(first, "children");
    if (!children || !children->is_array())
        return Ids();
    std::vector<std::pair<std::int64_t, std::uint64_t>> ordered;
    for (const auto& child : *children) {
        if (!child.is_object())
            continue;
        const auto id = id_or_size(member(child, "publishedfileid"));
        if (!id)
            continue;
        ordered.emplace_back(signed_integer(member(child, "sortorder")).value_or(0), *id);
    }
    if (ordered.empty())
        return Ids();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint64_t> ids;
    ids.reserve(ordered.size());
    for (const auto& [_, id] : ordered)
        ids.push_back(id);
    return Ids(std::move(ids));
}

} // namespace tarnik::mods

/*
 * Linear searches over a list taken by value: the first match is moved out, and the other records
 * go with the parameter.
 */
#include "app/src/services/record_lookups.hpp"

namespace tarnik::app {

std::optional<db::SavedServer> take_server_by_id(std::vector<db::SavedServer> servers,
                                                 std::int64_t id) {
    // The reference is not const, so the match can be moved.
    for (auto& s : servers)
        if (s.id == id)
            return std::move(s);
    return std::nullopt;
}

std::optional<db::ModCollection> take_collection_by_name(std::vector<db::ModCollection> collections,
                                                         std::string_view name) {
    for (auto& c : collections)
        if (c.title == name)
            return std::move(c);
    return std::nullopt;
}

} // namespace tarnik::app

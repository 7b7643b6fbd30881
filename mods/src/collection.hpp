#pragma once
// Workshop collections on the Mods screen: reading a collection's id from a
// pasted link or id, looking it up, keeping it (stored, remembered in the
// mods service's state, its missing members handed back for download) and
// forgetting it again.

#include "mods/src/service.hpp"
#include "mods/src/task_results.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::mods {

// The site whose item pages ("/sharedfiles/filedetails/?id=...") a pasted
// link must come from.
inline constexpr std::string_view steam_community_host = "steamcommunity.com";

// A bare id, or the value of the query key "id" of a Workshop item link.
// Never 0.
std::optional<std::uint64_t> collection_id_from_input(std::string_view text);

// The collection panel's Find: reports CollectionLookedUp.
boost::asio::awaitable<void>
look_up_collection_task(std::string text, std::shared_ptr<ModsService> svc, TaskResultSink report);

struct FoundCollection {
    std::uint64_t workshop_id = 0;
    std::string title;
    std::vector<std::uint64_t> members;
};

// Reports CollectionKept once stored; nothing when the store refused.
boost::asio::awaitable<void>
keep_collection(FoundCollection found, std::shared_ptr<ModsService> svc, TaskResultSink report);

// Forgets the first kept collection (by title, then id) with this title.
boost::asio::awaitable<void> forget_collection(std::string title, std::shared_ptr<ModsService> svc);

} // namespace tarnik::mods

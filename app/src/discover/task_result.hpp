#pragma once
// What the Discover service's background tasks report, each as one
// TaskResult command.

#include "app/src/discover/probe.hpp"
#include "app/src/discover/sync.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "discover/src/api_error.hpp"
#include "discover/src/records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarnik::app {

// What the cache-load task reads once per Start.
struct DiscoverLoaded {
    db::DiscoverView view;
    db::DiscoverState state;
    std::vector<db::DiscoverListing> listings;
    std::vector<db::DiscoverAddress> addresses;
    std::vector<db::DiscoverList> lists;
    // Each saved server's kept address, where it has one.
    std::vector<std::pair<std::int64_t, std::string>> kept;
    std::optional<std::string> token;
};

namespace discover_result {
struct SignInNotStarted {
    std::uint64_t attempt = 0;
    discover::DiscoverApiError error;
};
struct SignInFinished {
    std::uint64_t attempt = 0;
    // The directory's Steam id; 0 when it gave none.
    std::uint64_t steam_id = 0;
    // None: the wait ran out.
    std::optional<std::string> token;
    // The directory confirmed with a steamId that is no Steam id.
    bool unreadable_steam_id = false;
};
struct WriteDone {
    std::optional<discover::DiscoverApiError> error;
    std::uint32_t panel = 0;
    bool refetch = false;
    std::optional<ListToggle> toggle;
};
struct AddressLookedUp {
    // The address text as the editor sent it, and whether it was Look up.
    std::string address;
    bool again = false;
    bool found = false;
    std::string name;
    std::string map;
    std::uint16_t query_port = 0;
    // Failure: the query ports tried, ", " between them; '' when the typed
    // address wasn't understood.
    std::string tried;
};
struct EditorsLoaded {
    // The listing whose editors these are.
    std::int64_t listing_id = 0;
    std::vector<discover::DiscoverApiEditor> editors;
};
struct GroupsLoaded {
    std::vector<discover::DiscoverApiGroup> groups;
};
struct LanguagesLoaded {
    std::vector<std::string> names;
};
struct BlacklistLoaded {
    std::vector<discover::DiscoverApiBlacklistEntry> entries;
};
struct ListingSaved {
    std::optional<discover::DiscoverApiError> error;
    std::optional<std::int64_t> listing_id;
};
struct Loaded {
    DiscoverLoaded loaded;
};
// A sync's one report, with which fetch it was (a report of an aborted one
// that was already on its way is left unread).
struct Fetched {
    std::uint64_t fetch = 0;
    DiscoverSyncReport report;
};
struct ProbeResults {
    ProbeBatch batch;
};
// The one view saver has written what it was given.
struct ViewSaved {};
// A moved listing's new address was saved as its server's (and the setting
// after it), or why it wasn't.
struct MovedAddressSaved {
    std::int64_t server_id = 0;
    std::optional<std::string> error;
};
} // namespace discover_result

struct DiscoverTaskResult {
    std::variant<discover_result::SignInNotStarted, discover_result::SignInFinished,
                 discover_result::WriteDone, discover_result::AddressLookedUp,
                 discover_result::EditorsLoaded, discover_result::GroupsLoaded,
                 discover_result::LanguagesLoaded, discover_result::BlacklistLoaded,
                 discover_result::ListingSaved, discover_result::Loaded, discover_result::Fetched,
                 discover_result::ProbeResults, discover_result::ViewSaved,
                 discover_result::MovedAddressSaved>
        value;
};

// Sends `result` to the service as a TaskResult; a service that has ended
// drops it.
template <class R>
bool discover_send_task_result(const rt::Sender<DiscoverCommand>& to, R result) {
    auto boxed = std::make_shared<DiscoverTaskResult>(DiscoverTaskResult{std::move(result)});
    return to.send(discover_cmd::TaskResult{std::move(boxed)});
}

} // namespace tarnik::app

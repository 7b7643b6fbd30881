#pragma once
// One directory sync: asks whether the directory's export changed,
// downloads it when it did, adds the user's own listings, administrator
// right and server lists when the user is known, keeps all of it in the
// database, reads the cache back and returns the outcome as one report.
// It touches no service state: whoever runs it applies the report.

#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/service.hpp"
#include "discover/src/api_error.hpp"
#include "discover/src/client.hpp"
#include "rt/src/cancel.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

struct DiscoverSyncInput {
    // The export version of the cached directory; none forces a download.
    std::optional<std::string> known_version;
    // Who asks; none when no Steam id is known at all (then only the export
    // is fetched).
    std::optional<discover::DiscoverAuth> auth;
    std::shared_ptr<const discover::DiscoverClient> client;
    db::DatabaseService database;
    // Ends the sync at whichever wait it is in; it then reports nothing.
    rt::CancelToken abort;
};

struct DiscoverSyncResult {
    // The state as this run left it.
    db::DiscoverState state;
    // The whole cache as read back after the writes, by ascending id.
    std::vector<db::DiscoverListing> listings;
    std::vector<db::DiscoverAddress> addresses;
    // The user's lists as the directory answered them; none when they
    // weren't fetched or couldn't be.
    std::optional<std::vector<db::DiscoverList>> lists;
    // The directory refused the sign-in token (its answer was 401).
    bool sign_in_refused = false;
    // The administrator right learned in this run; none when unknown.
    std::optional<bool> admin;
};

struct SyncDone {
    std::unique_ptr<DiscoverSyncResult> result;
};
struct SyncFailed {
    discover::DiscoverApiError error;
};
using DiscoverSyncReport = std::variant<SyncDone, SyncFailed>;

// Runs one sync: its one report, or none when `abort` ended it. What was
// written before an abort or a failure stays written; a failure before the
// state is saved leaves the old export version, so the next run downloads
// the whole export again.
boost::asio::awaitable<std::optional<DiscoverSyncReport>> discover_sync(DiscoverSyncInput input);

// Merges the user's own listings into the export's: a listing the export
// lacks is added at the end; one it has is replaced in place, keeping the
// export's country, query port, mods and last answer where the own one has
// none, and the larger count of days offline.
void merge_own_listings(std::vector<db::DiscoverListing>& listings,
                        std::vector<db::DiscoverListing> own);

} // namespace tarnik::app

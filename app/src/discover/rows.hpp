#pragma once
// A cached listing as one row of the Discover screen, with what its last
// probe says. Pure; the publish and the tests call it.

#include "app/src/discover/probe.hpp"
#include "db/src/discover_store.hpp"
#include "ui/bridge/discover_records.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnik::app {

// A difference of milliseconds as whole seconds: below a second 0, past the
// signed 32-bit range 2,147,483,647.
std::int32_t age_seconds(std::int64_t ms);

// `first_list`: the label of the first of the user's lists that holds it.
ui::DiscoverRowView discover_row(const db::DiscoverListing& listing, const ListingProbe* probe,
                                 std::string_view first_list, bool saved, bool selected,
                                 std::int64_t now_ms);

// The listing's DLC names joined by ", ".
std::string listing_dlc_text(const db::DiscoverListing& listing);

} // namespace tarnik::app

#pragma once
// A listing the directory sent, as the Discover cache keeps it.

#include "db/src/discover_store.hpp"
#include "discover/src/listing.hpp"

#include <vector>

namespace tarnik::app {

db::DiscoverListing cached_listing(discover::DiscoverListing listing);
std::vector<db::DiscoverListing> cached_listings(std::vector<discover::DiscoverListing> listings);

} // namespace tarnik::app

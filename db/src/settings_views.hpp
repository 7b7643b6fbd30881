#pragma once
// The list screens' stored choices (sort, direction, cards, chips, filters,
// selection), one row per Steam account plus a global row. A save replaces
// the account's row whole: a choice absent from the record is stored as
// NULL and so falls back to the global row when settings are read.

#include "db/src/error.hpp"
#include "db/src/settings.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>

namespace tarnik::db {

class DatabaseService;

// Replaces the Servers screen's choices of `account` (none: the global
// row). A group or server that no longer exists is stored as NULL, so a
// stale selection never fails. A value the table refuses keeps the old row.
boost::asio::awaitable<DbResult<void>> save_servers_view(const DatabaseService& db,
                                                         std::optional<std::int64_t> account,
                                                         ServersViewChoices choices);

// Replaces the Mods screen's choices of `account` (none: the global row).
boost::asio::awaitable<DbResult<void>> save_mods_view(const DatabaseService& db,
                                                      std::optional<std::int64_t> account,
                                                      ModsViewChoices choices);

} // namespace tarnik::db

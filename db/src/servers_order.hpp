#pragma once
// The user's own order of the saved-server list.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <vector>

namespace tarnik::db {

class DatabaseService;

// Puts the given servers first, in the given order, and the remaining ones
// after them in their present order, numbering every server from 0. An id
// without a row still uses up its position; an id given twice keeps the
// later one.
boost::asio::awaitable<DbResult<void>> save_custom_order(const DatabaseService& db,
                                                         std::vector<std::int64_t> ids);

} // namespace tarnik::db

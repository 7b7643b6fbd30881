#pragma once
// The start-up's step for the previous version's data (Tarnik 3): taken
// over once per store, and afterwards Tarnik 3's own files cleaned up.

#include "db/src/paths.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>

namespace tarnik::db {
class DatabaseService;
}

namespace tarnik::app {

// Takes Tarnik 3's data over when client.db records no takeover yet and
// logs the outcome; after an outcome that isn't an error, and unless the
// data folder came from --data, starts the clean-up of Tarnik 3's files on
// the blocking pool. A failed takeover doesn't stop the start: the text
// the list shows for it is given back, and the next start tries again.
boost::asio::awaitable<std::optional<std::string>>
take_over_at_start(const db::DatabaseService& db, db::DataPaths paths,
                   std::optional<db::PreviousDatabase> previous);

} // namespace tarnik::app

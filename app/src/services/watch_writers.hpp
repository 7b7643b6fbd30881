#pragma once
// The writers of the watches that two write in turn (shared_watches.hpp):
// the start-up task the first value, then the service that owns the value
// from then on (the accounts service the active account, the settings
// service the settings in force). Both hold the one writer, so that its
// readers see it go only when both have gone.

#include "db/src/accounts.hpp"
#include "rt/src/watch.hpp"

#include <memory>
#include <optional>

namespace tarnik::app {

template <class T>
using SharedWatchWriter = std::shared_ptr<const rt::WatchSender<T>>;

// The active account, none without one.
using AccountValue = std::optional<db::SteamAccount>;

} // namespace tarnik::app

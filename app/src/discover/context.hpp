#pragma once
// The shared handles the list service passes to the Discover service with
// Start: the database, the A2S querier (for the probes and the editor's
// address check) and the mods service's snapshots (for the installed mods).
// The service owns them; its tasks get copies.

#include "a2s/src/querier.hpp"
#include "db/src/service.hpp"
#include "rt/src/watch.hpp"

#include <memory>
#include <optional>

namespace tarnik::mods {
struct ModsSnapshot;
}

namespace tarnik::app {

struct DiscoverContext {
    db::DatabaseService db;
    std::optional<a2s::Querier> querier;
    // None without a mods service (a run that reads no mods).
    std::optional<rt::WatchReceiver<std::shared_ptr<const mods::ModsSnapshot>>> mods;
};

} // namespace tarnik::app

#pragma once
// The message the launch still sends the Mods screen on its channel. What
// the list tells other services is news they follow
// (app/src/services/list_news.hpp); what the services start with comes
// from the start-up's watches (app/src/services/shared_watches.hpp).

#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"

#include <variant>

namespace tarnik::app {

namespace to_mods {
// The user cancelled the Mods screen's download in the list's bar.
struct DownloadCancelled {};
} // namespace to_mods
using ToModsScreen = std::variant<to_mods::DownloadCancelled>;

} // namespace tarnik::app

#pragma once
// The Discover service: the one task behind the Discover screen. It owns
// the cached directory, the view, the sign-in, the probe results and the
// fetch bookkeeping; answers the window's callbacks, the list's messages,
// the snapshot run and its own tasks' results; fetches the directory every
// hour (five minutes after a failure); and publishes the screen once after
// a command that asks for it, on its 30-second tick once loaded, and one
// second after the last probe batch while one waits.

#include "app/src/discover/state.hpp"
#include "app/src/services/list_news.hpp"
#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace tarnik::app {

inline constexpr std::chrono::seconds discover_tick{30};
inline constexpr std::chrono::seconds discover_quiet{1};

// The service's one loop (rt::serve): it ends on `stop` or once every
// sender of `commands` has gone (the state holds one).
boost::asio::awaitable<void> discover_service(DiscoverServiceState state,
                                              rt::Receiver<DiscoverCommand> commands,
                                              rt::CancelToken stop = {});

// The saved servers as the list publishes them (its watch), as the
// service's command.
discover_cmd::SavedServers discover_saved_servers(const SavedServersValue& servers);

// The service's start for the account the settings were read for, with
// the services' handles (none: the directory can't be cached or asked). A
// start follows each read of the settings: start-up's, and each after an
// account switch or an import.
discover_cmd::Start discover_start(std::optional<db::SteamAccount> account,
                                   const SharedServicesValue& services);

// The listing news as the service's commands: a saved server's selection
// or launch ServerLaunching, its row menu's Discover entries the editor.
DiscoverCommand discover_command_of(ListingNews news);

} // namespace tarnik::app

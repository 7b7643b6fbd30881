#pragma once
// The accounts service: one long-lived task behind the account menu, the
// account switch and the Identity screen. The active account follows the
// account Steam is signed in as; a switch restarts Steam signed in as the
// chosen one; the Identity screen's names and folder are kept here.

#include "app/src/accounts/command.hpp"
#include "app/src/accounts/state.hpp"
#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <vector>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

// The menu's rows for Steam's accounts, in Steam's order.
std::vector<AccountMenuRow> account_menu_rows(const steam_install::SteamStatus& steam,
                                              const std::optional<db::SteamAccount>& active);

// Handles one command to its end. Whatever waits runs in tasks.
void accounts_dispatch(AccountsState& state, AccountsCommand command);

// The task body: takes commands one at a time until `stop` is cancelled or
// every sender has gone.
boost::asio::awaitable<void>
accounts_service(AccountsState state, rt::Receiver<AccountsCommand> commands, rt::CancelToken stop);

// Runs the service on a strand of its own, ending on the shutdown token.
// `init.task_executor` defaults to the runtime's workers.
void spawn_accounts_service(rt::Runtime& runtime, AccountsStateInit init,
                            rt::Receiver<AccountsCommand> commands);

} // namespace tarnik::app

/*
 * Wires the accounts service to the window, the hub and the shared watches, then starts it. The
 * window's commands and the service's own go through AccountsCommand senders to the one receiver
 * the service is given. Two feeds add to them: an Init when the shared services arrive, and a
 * RefreshIdentity after each setup import.
 */
#include "app/src/accounts/bridge/accounts_bridge_side.hpp"
#include "app/src/accounts/service.hpp"
#include "app/src/backup/news.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/startup_task.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_accounts(StartContext& ctx) {
    auto window = connect_accounts_bridge(ctx.main->global<ui::AccountsBridge>(),
                                          ctx.hub.sender<AccountsCommand>());
    AccountsStateInit init;
    init.window = AccountsPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::accounts"));
    init.app_window = ctx.bridge.app_posts(tarnik::log::get("tarnik::accounts"));
    init.self_sender = ctx.hub.sender<AccountsCommand>();
    init.list_sender = ctx.hub.sender<ListCommand>();
    init.profiles_base = profile_folders(ctx.folders.paths, ctx.folders.previous).current;
    init.backup_folder = ctx.folders.paths.data / "steam-backups";
    // Moved out of the context, so start_accounts is meant to run once per context. The account
    // watch below is copied instead and stays usable there.
    init.watch_sender = std::move(ctx.watches.steam_status);
    init.watch_requests = ctx.hub.take_receiver<steam_install::SteamNotice>();
    init.game_proc = game_process_table_from_environment();
    // The accounts service writes the active account at every switch.
    init.account_watch = ctx.watches.account;
    spawn_accounts_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<AccountsCommand>());
    // The store and Steam once start-up has them, with the account then in
    // force; a setup's import has the identity read again.
    rt::subscribe(ctx.runtime, "accounts_services", ctx.watches.services_reader.clone(),
                  ctx.hub.sender<AccountsCommand>(),
                  [account = ctx.watches.account_reader.clone()](
                      const SharedServicesValue& services) -> std::optional<AccountsCommand> {
                      // Until start-up has the services the value is null, and no command goes
                      // out.
                      if (!services)
                          return std::nullopt;
                      // The account is borrowed when the services arrive, not when the feed is set
                      // up, so a switch in between is taken in.
                      return accounts_cmd::Init{services->db, services->steam, account.borrow(),
                                                services->mods_busy};
                  });
    rt::follow_news(ctx.runtime, "accounts_setup_imports", ctx.hub.follow<SetupImported>(),
                    ctx.hub.sender<AccountsCommand>(), [](const SetupImported&) -> AccountsCommand {
                        return accounts_cmd::RefreshIdentity{};
                    });
    // Moved last, because the posts above are still made from it.
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

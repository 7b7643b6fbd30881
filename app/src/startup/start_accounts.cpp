#include "app/src/accounts/bridge/accounts_bridge_side.hpp"
#include "app/src/accounts/service.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/startup_task.hpp"
#include "rt/src/log.hpp"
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
    init.watch_sender = std::move(ctx.watches.steam_status);
    init.watch_requests = ctx.hub.take_receiver<steam_install::SteamNotice>();
    init.game_proc = game_process_table_from_environment();
    spawn_accounts_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<AccountsCommand>(),
                           ctx.hub.take_receiver<ToAccounts>());
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

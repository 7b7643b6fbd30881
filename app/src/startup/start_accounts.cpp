#include "app/src/accounts/service.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/service_bridges/accounts_bridge_side.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/startup_task.hpp"
#include "rt/src/log.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

std::shared_ptr<AccountsWindow> start_accounts(rt::Runtime& runtime,
                                               const std::shared_ptr<ui::MainWindow>& main,
                                               const WindowBridge& bridge,
                                               ServiceChannels& channels,
                                               const db::StartPaths& folders) {
    auto window = connect_accounts_bridge(main->global<ui::AccountsBridge>(), channels.accounts_tx);
    AccountsStateInit init;
    init.window = AccountsPosts(bridge.queue(), window, tarnik::log::get("tarnik::accounts"));
    init.app_window = bridge.app_posts(tarnik::log::get("tarnik::accounts"));
    init.self_sender = channels.accounts_tx;
    init.list_sender = channels.list_tx;
    init.profiles_base = profile_folders(folders.paths, folders.previous).current;
    init.watch_sender = std::move(channels.steam_status);
    init.watch_requests = std::move(channels.steam_notice_rx);
    spawn_accounts_service(runtime, std::move(init), std::move(channels.accounts_rx),
                           std::move(channels.to_accounts_rx));
    return window;
}

} // namespace tarnik::app

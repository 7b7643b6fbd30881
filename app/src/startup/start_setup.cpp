/*
 * Starts the service behind the setup window, which also answers for the funding, tour and server
 * panel bridges. The window's side is connected, the service spawned, and then two followers feed
 * it: one sends Init when the services are published, the other each value of the account's watch.
 * Both use the window's own channel, and an account change can arrive before Init.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/setup/bridge/setup_bridge_side.hpp"
#include "app/src/setup/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_setup(StartContext& ctx) {
    // The four bridges share one sender, so what they ask for reaches the service in one queue.
    auto window = connect_setup_bridge(
        {ctx.main->global<ui::SetupBridge>(), ctx.main->global<ui::FundingBridge>(),
         ctx.main->global<ui::TourBridge>(), ctx.main->global<ui::ServerPanelsBridge>()},
        ctx.hub.sender<SetupCommand>());
    SetupStateInit init;
    init.window = SetupPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::setup"));
    init.app_window = ctx.bridge.app_posts(tarnik::log::get("tarnik::setup"));
    init.own_sender = ctx.hub.sender<SetupCommand>();
    // Told to the service at its start, as the mode is not sent again by a command.
    init.snapshot_mode = ctx.snapshot_mode;
    spawn_setup_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<SetupCommand>());
    // The store and Steam's readers once start-up has them, with the
    // account then in force; the account's switches after that.
    rt::subscribe(ctx.runtime, "setup_services", ctx.watches.services_reader.clone(),
                  ctx.hub.sender<SetupCommand>(),
                  [account = ctx.watches.account_reader.clone()](
                      const SharedServicesValue& services) -> std::optional<SetupCommand> {
                      // Until start-up publishes the services there is nothing to set up with, so
                      // an empty value makes no Init.
                      if (!services)
                          return std::nullopt;
                      // The account is borrowed as the services arrive, so Init carries both as
                      // they stand together. It can still be empty.
                      return setup_cmd::Init{services->db, account.borrow(), services->steam,
                                             services->steam_status, services->workshop_mods};
                  });
    rt::subscribe(ctx.runtime, "setup_account", ctx.watches.account_reader.clone(),
                  ctx.hub.sender<SetupCommand>(),
                  [](const std::optional<db::SteamAccount>& account) -> SetupCommand {
                      // The optional goes over as it is: no account is a change the service is
                      // told of.
                      return setup_cmd::AccountChanged{account};
                  });
    // The posts were given this pointer above, so it is moved only now, into the context's list of
    // window sides.
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

/*
 * Starts the overlay's service, with its window side, its posts and a process table to find the
 * game by. The service is spawned before it has a database: the Start command brings that once the
 * services are published, with the account's id if there is one. After that the list's news and
 * the account's changes arrive as further commands on the same channel, so the service has to cope
 * with commands that come before Start.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/overlay/bridge/overlay_window_bridge.hpp"
#include "app/src/overlay/service.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"
#include "ui/bridge/overlay_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_overlay(StartContext& ctx) {
    using overlay::OverlayCommand;
    auto log = tarnik::log::get("tarnik::overlay");
    auto window = overlay::connect_overlay_bridge(ctx.main->global<ui::OverlayBridge>(),
                                                  ctx.hub.sender<OverlayCommand>());
    overlay::OverlayStateInit init;
    init.window = overlay::OverlayPosts(ctx.bridge.queue(), window, log);
    init.app_window = ctx.bridge.app_posts(log);
    init.own_sender = ctx.hub.sender<OverlayCommand>();
    // Set straight in the hooks' nested field; the launch checks elsewhere take their table from
    // the same environment lookup.
    init.session_hooks.proc = game_process_table_from_environment();
    overlay::spawn_overlay_service(ctx.runtime, std::move(init),
                                   ctx.hub.take_receiver<OverlayCommand>());
    // The store once start-up has it, with the account then in force.
    rt::subscribe(ctx.runtime, "overlay_services", ctx.watches.services_reader.clone(),
                  ctx.hub.sender<OverlayCommand>(),
                  [account = ctx.watches.account_reader.clone()](
                      const SharedServicesValue& services) -> std::optional<OverlayCommand> {
                      // No Start is made from an empty value, so the service is never started
                      // without its services.
                      if (!services)
                          return std::nullopt;
                      // The account is held in a local so that the test and the id come from one
                      // and the same value, even if the watch changes in between. Only the id goes
                      // on, and no account gives an empty optional.
                      const auto now = account.borrow();
                      return overlay::overlay_cmd::Start{services->db, now ? std::optional(now->id)
                                                                           : std::nullopt};
                  });
    // What the list tells the overlay, in its order; the account from its watch.
    rt::follow_news(ctx.runtime, "overlay_list_news", ctx.hub.follow<OverlayNews>(),
                    ctx.hub.sender<OverlayCommand>(), [](OverlayNews news) -> OverlayCommand {
                        // Each kind of news is itself a kind of command, so the visit just moves
                        // the one held into the wider variant. A new kind of news that no command
                        // can be built from stops this from compiling. Moving is fine because the
                        // news was taken by value.
                        return std::visit([](auto& m) -> OverlayCommand { return std::move(m); },
                                          news);
                    });
    rt::subscribe(ctx.runtime, "overlay_account", ctx.watches.account_reader.clone(),
                  ctx.hub.sender<OverlayCommand>(),
                  [](const std::optional<db::SteamAccount>& account) -> OverlayCommand {
                      // An empty account is sent on as an empty id, so the overlay also learns
                      // that no account is active.
                      return overlay::overlay_cmd::AccountChanged{
                          account ? std::optional<std::int64_t>(account->id) : std::nullopt};
                  });
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

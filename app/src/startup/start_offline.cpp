/*
 * Starts the service for the offline profiles and feeds it from the rest of the program. The
 * window's bridge is connected first, then the service is spawned with its hooks, and after that
 * the followers are set up. The services value brings the database and the mods together with the
 * account; later account changes, setup imports and profile files given to the list come as
 * commands of their own through the same channel.
 */
#include "app/src/backup/news.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/offline/bridge/offline_window_bridge.hpp"
#include "app/src/offline/service.hpp"
#include "app/src/services/list_news.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_offline(StartContext& ctx) {
    auto window = connect_offline_bridge(ctx.main->global<ui::OfflineBridge>(),
                                         ctx.hub.sender<OfflineCommand>());
    OfflineInit init;
    init.window = OfflinePosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::offline"));
    init.app = ctx.bridge.app_posts(tarnik::log::get("tarnik::offline"));
    init.commands = ctx.hub.sender<OfflineCommand>();
    // The overlay hears from this service through the same news that the list writes to, while the
    // launch is reached by direct commands.
    init.overlay = ctx.hub.news<OverlayNews>();
    init.launch = ctx.hub.sender<LaunchCommand>();
    // The profiles live under the data folder in force at this start; the path is fixed here and
    // not worked out again.
    init.profiles_folder = ctx.folders.paths.data / "Profiles";
    init.executor = ctx.runtime.executor();
    init.hooks.dialogs = desktop_file_dialogs(ctx);
    init.seeded = ctx.seeded;
    // The state is made from init by moving, so each field has to be set above this line.
    spawn_offline_service(ctx.runtime, make_offline_state(std::move(init)),
                          ctx.hub.take_receiver<OfflineCommand>());
    // The store and the mods once start-up has them, with the account then
    // in force; the account's switches, and a setup's import, after that.
    rt::subscribe(ctx.runtime, "offline_services", ctx.watches.services_reader.clone(),
                  ctx.hub.sender<OfflineCommand>(),
                  [account = ctx.watches.account_reader.clone()](
                      const SharedServicesValue& services) -> std::optional<OfflineCommand> {
                      // The watch can hold an empty value while start-up is still at work; no
                      // command is made from it.
                      if (!services)
                          return std::nullopt;
                      // The follower keeps its own account reader and borrows from it only now,
                      // when the services are there. An account read while this function runs
                      // could still be empty.
                      return offline_cmd::Context{account.borrow(), services->db, services->mods};
                  });
    rt::subscribe(ctx.runtime, "offline_account", ctx.watches.account_reader.clone(),
                  ctx.hub.sender<OfflineCommand>(),
                  [](AccountValue account) -> std::optional<OfflineCommand> {
                      // An empty account makes no command, so the service is not told that there
                      // is none. The overlay's follower differs: it passes the absence on.
                      if (!account)
                          return std::nullopt;
                      return offline_cmd::AccountChanged{std::move(*account)};
                  });
    rt::follow_news(ctx.runtime, "offline_setup_imports", ctx.hub.follow<SetupImported>(),
                    ctx.hub.sender<OfflineCommand>(), [](const SetupImported&) -> OfflineCommand {
                        // Everything is read again whatever the import held, as the import's
                        // content is not looked at here.
                        return offline_cmd::Plain{offline_cmd::Act::ReloadAll};
                    });
    rt::follow_news(ctx.runtime, "offline_profile_files", ctx.hub.follow<OfflineProfileFileGiven>(),
                    ctx.hub.sender<OfflineCommand>(),
                    [](OfflineProfileFileGiven given) -> OfflineCommand {
                        // The news is taken by value, so the file's text can be moved into the
                        // command without a copy.
                        return offline_cmd::ProfileFileGiven{std::move(given.text)};
                    });
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

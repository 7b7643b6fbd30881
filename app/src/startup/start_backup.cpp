/*
 * Starts the backup service and keeps it told of the store, the folders and the account in force.
 * Two feeds send to the same service: backup_services brings the full Context, backup_account an
 * account change alone. service_demos stands apart from that and gives a snapshot run callbacks
 * for the offline and backup demos and the overlay editor.
 */
#include "app/src/backup/bridge/backup_window_bridge.hpp"
#include "app/src/backup/service.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/offline/command.hpp"
#include "app/src/services/list_news.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_backup(StartContext& ctx) {
    auto window =
        connect_backup_bridge(ctx.main->global<ui::BackupBridge>(), ctx.hub.sender<BackupCommand>(),
                              ctx.main->global<ui::TasksBridge>());
    BackupInit init;
    init.window = BackupPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::backup"));
    init.app = ctx.bridge.app_posts(tarnik::log::get("tarnik::backup"));
    init.commands = ctx.hub.sender<BackupCommand>();
    init.imports = ctx.hub.news<SetupImported>();
    init.executor = ctx.runtime.executor();
    init.hooks.dialogs = desktop_file_dialogs(ctx);
    // The init is moved into the state here, so its fields and hooks have to be set before this
    // line.
    spawn_backup_service(ctx.runtime, make_backup_state(std::move(init)),
                         ctx.hub.take_receiver<BackupCommand>());
    // The store and the folders once start-up has them, with the account
    // then in force; each switch after that.
    rt::subscribe(ctx.runtime, "backup_services", ctx.watches.services_reader.clone(),
                  ctx.hub.sender<BackupCommand>(),
                  [account = ctx.watches.account_reader.clone()](
                      const SharedServicesValue& services) -> std::optional<BackupCommand> {
                      // Nothing is sent while the services are null, since the Context below reads
                      // its folders and store from them.
                      if (!services)
                          return std::nullopt;
                      return backup_cmd::Context{account.borrow(), services->folders, services->db};
                  });
    rt::subscribe(ctx.runtime, "backup_account", ctx.watches.account_reader.clone(),
                  ctx.hub.sender<BackupCommand>(),
                  [](AccountValue account) -> std::optional<BackupCommand> {
                      // With no account in force nothing is sent, so this feed does not tell the
                      // service that an account went away.
                      if (!account)
                          return std::nullopt;
                      return backup_cmd::AccountChanged{std::move(*account)};
                  });
    ctx.window_sides.push_back(std::move(window));
}

// The callbacks hold their own senders and not the hub, so they can be called after this function
// returns without relying on the reference passed in.
SnapshotServiceDemos service_demos(ServiceHub& hub) {
    SnapshotServiceDemos demos;
    demos.offline = [tx = hub.sender<OfflineCommand>()](std::string name) {
        tx.send(offline_cmd::Text{offline_cmd::TextAct::ShowDemo, std::move(name)});
    };
    demos.backup = [tx = hub.sender<BackupCommand>()](std::string name) {
        tx.send(backup_cmd::ShowDemo{std::move(name)});
    };
    // Goes out as news and not as a command. The result of the send is dropped, so the caller does
    // not learn whether it was taken.
    demos.overlay_editor = [news = hub.news<OverlayNews>()](std::int32_t kind,
                                                            std::int64_t target_id) {
        (void)news.send(overlay_news::OpenEditor{kind, target_id});
    };
    return demos;
}

} // namespace tarnik::app

#include "app/src/backup/bridge/backup_window_bridge.hpp"
#include "app/src/backup/service.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/offline/command.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_backup(StartContext& ctx) {
    auto window = connect_backup_bridge(ctx.main->global<ui::BackupBridge>(),
                                        ctx.hub.sender<BackupCommand>());
    BackupInit init;
    init.window = BackupPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::backup"));
    init.app = ctx.bridge.app_posts(tarnik::log::get("tarnik::backup"));
    init.commands = ctx.hub.sender<BackupCommand>();
    init.list = ctx.hub.sender<ListCommand>();
    init.executor = ctx.runtime.executor();
    init.hooks.dialogs = desktop_file_dialogs(ctx);
    spawn_backup_service(ctx.runtime, make_backup_state(std::move(init)),
                         ctx.hub.take_receiver<BackupCommand>());
    rt::spawn_service(
        ctx.runtime, "backup_forward_task",
        forward_list_to_backup(ctx.hub.take_receiver<ToBackup>(), ctx.hub.sender<BackupCommand>()));
    ctx.window_sides.push_back(std::move(window));
}

SnapshotServiceDemos service_demos(ServiceHub& hub) {
    SnapshotServiceDemos demos;
    demos.offline = [tx = hub.sender<OfflineCommand>()](std::string name) {
        tx.send(offline_cmd::Text{offline_cmd::TextAct::ShowDemo, std::move(name)});
    };
    demos.backup = [tx = hub.sender<BackupCommand>()](std::string name) {
        tx.send(backup_cmd::ShowDemo{std::move(name)});
    };
    return demos;
}

} // namespace tarnik::app

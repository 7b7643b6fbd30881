#include "app/src/backup/service.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/backup/bridge/backup_window_bridge.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

std::shared_ptr<BackupWindow> start_backup(rt::Runtime& runtime,
                                           const std::shared_ptr<ui::MainWindow>& main,
                                           const WindowBridge& bridge, ServiceChannels& channels) {
    auto window = connect_backup_bridge(main->global<ui::BackupBridge>(), channels.backup_tx);
    BackupInit init;
    init.window = BackupPosts(bridge.queue(), window, tarnik::log::get("tarnik::backup"));
    init.app = bridge.app_posts(tarnik::log::get("tarnik::backup"));
    init.commands = channels.backup_tx;
    init.list = channels.list_tx;
    init.executor = runtime.executor();
    init.hooks.dialogs = std::make_shared<PortalFileDialogs>();
    rt::spawn_service(
        runtime, "backup_service",
        backup_service(make_backup_state(std::move(init)), std::move(channels.backup_rx)));
    rt::spawn_service(runtime, "backup_forward_task",
                      forward_list_to_backup(std::move(channels.to_backup_rx), channels.backup_tx));
    return window;
}

SnapshotServiceDemos service_demos(const rt::Sender<OfflineCommand>& offline,
                                   const rt::Sender<BackupCommand>& backup) {
    SnapshotServiceDemos demos;
    demos.offline = [tx = offline](std::string name) {
        tx.send(offline_cmd::Text{offline_cmd::TextAct::ShowDemo, std::move(name)});
    };
    demos.backup = [tx = backup](std::string name) {
        tx.send(backup_cmd::ShowDemo{std::move(name)});
    };
    return demos;
}

} // namespace tarnik::app

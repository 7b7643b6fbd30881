#include "app/src/bridge/window_bridge.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/offline/service.hpp"
#include "app/src/offline/bridge/offline_window_bridge.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

std::shared_ptr<OfflineWindow> start_offline(rt::Runtime& runtime,
                                             const std::shared_ptr<ui::MainWindow>& main,
                                             const WindowBridge& bridge, ServiceChannels& channels,
                                             const db::StartPaths& folders) {
    auto window = connect_offline_bridge(main->global<ui::OfflineBridge>(), channels.offline_tx);
    OfflineInit init;
    init.window = OfflinePosts(bridge.queue(), window, tarnik::log::get("tarnik::offline"));
    init.app = bridge.app_posts(tarnik::log::get("tarnik::offline"));
    init.commands = channels.offline_tx;
    init.list = channels.list_tx;
    init.profiles_folder = folders.paths.data / "Profiles";
    init.executor = runtime.executor();
    init.hooks.dialogs = std::make_shared<PortalFileDialogs>();
    rt::spawn_service(
        runtime, "offline_service",
        offline_service(make_offline_state(std::move(init)), std::move(channels.offline_rx)));
    rt::spawn_service(
        runtime, "offline_forward_task",
        forward_list_to_offline(std::move(channels.to_offline_rx), channels.offline_tx));
    return window;
}

} // namespace tarnik::app

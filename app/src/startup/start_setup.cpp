#include "app/src/bridge/window_bridge.hpp"
#include "app/src/service_bridges/setup_bridge_side.hpp"
#include "app/src/setup/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

std::shared_ptr<SetupWindow> start_setup(rt::Runtime& runtime,
                                         const std::shared_ptr<ui::MainWindow>& main,
                                         const WindowBridge& bridge, ServiceChannels& channels,
                                         bool snapshot_mode) {
    auto window = connect_setup_bridge(main->global<ui::SetupBridge>(), channels.setup_tx);
    SetupStateInit init;
    init.window = SetupPosts(bridge.queue(), window, tarnik::log::get("tarnik::setup"));
    init.app_window = bridge.app_posts(tarnik::log::get("tarnik::setup"));
    init.own_sender = channels.setup_tx;
    init.snapshot_mode = snapshot_mode;
    spawn_setup_service(runtime, std::move(init), std::move(channels.setup_rx),
                        std::move(channels.to_setup_rx));
    return window;
}

} // namespace tarnik::app

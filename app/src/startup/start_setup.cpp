#include "app/src/bridge/window_bridge.hpp"
#include "app/src/setup/bridge/setup_bridge_side.hpp"
#include "app/src/setup/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_setup(StartContext& ctx) {
    auto window = connect_setup_bridge(
        {ctx.main->global<ui::SetupBridge>(), ctx.main->global<ui::FundingBridge>(),
         ctx.main->global<ui::TourBridge>(), ctx.main->global<ui::ServerPanelsBridge>()},
        ctx.hub.sender<SetupCommand>());
    SetupStateInit init;
    init.window = SetupPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::setup"));
    init.app_window = ctx.bridge.app_posts(tarnik::log::get("tarnik::setup"));
    init.own_sender = ctx.hub.sender<SetupCommand>();
    init.snapshot_mode = ctx.snapshot_mode;
    spawn_setup_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<SetupCommand>(),
                        ctx.hub.take_receiver<ToSetup>());
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

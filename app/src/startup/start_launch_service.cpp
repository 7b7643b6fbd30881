#include "app/src/launch/bridge/launch_actions.hpp"
#include "app/src/launch/service.hpp"
#include "app/src/startup/service_starts.hpp"

namespace tarnik::app {

void start_launch_service(StartContext& ctx) {
    LaunchServiceInit init;
    init.own_sender = ctx.hub.sender<LaunchCommand>();
    init.news = ctx.hub.news<LaunchNews>();
    init.task_executor = ctx.runtime.executor();
    init.view = std::move(ctx.watches.launch);
    // A launch reads the services and the settings in force as it starts.
    init.services = ctx.watches.services_reader.clone();
    init.settings = ctx.watches.settings_reader.clone();
    spawn_launch_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<LaunchCommand>());
    // The fix bar and the status bar answer the launch's fix directly.
    install_launch_actions(*ctx.main, ctx.hub.sender<LaunchCommand>());
}

} // namespace tarnik::app

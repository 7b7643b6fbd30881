#include "app/src/launch/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/serve.hpp"

namespace tarnik::app {

void start_launch_service(StartContext& ctx) {
    LaunchServiceInit init;
    init.own_sender = ctx.hub.sender<LaunchCommand>();
    init.list_sender = ctx.hub.sender<ListCommand>();
    init.mods_screen_sender = ctx.hub.sender<ToModsScreen>();
    init.task_executor = ctx.runtime.executor();
    init.view = std::move(ctx.watches.launch);
    // A launch reads the services and the settings in force as it starts.
    init.services = ctx.watches.services_reader.clone();
    init.settings = ctx.watches.settings_reader.clone();
    spawn_launch_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<LaunchCommand>());
    // The list follows the launch: each new value is one of its commands,
    // in order with the rest.
    rt::subscribe(ctx.runtime, "list_follows_launch", ctx.watches.launch_reader.clone(),
                  ctx.hub.sender<ListCommand>(), list_follows_launch);
}

} // namespace tarnik::app

#include "app/src/bridge/window_bridge.hpp"
#include "app/src/discord/presence.hpp"
#include "app/src/launch/command.hpp"
#include "app/src/list/service.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/startup/service_starts.hpp"
#include "launch/src/process.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

void start_list(StartContext& ctx) {
    ListStateInit init;
    init.window = ctx.bridge.list_posts(tarnik::log::get("tarnik_app_list::service"));
    init.list_sender = ctx.hub.sender<ListCommand>();
    init.setup_sender = ctx.hub.sender<ToSetup>();
    init.settings_sender = ctx.hub.sender<ToSettings>();
    init.accounts_sender = ctx.hub.sender<ToAccounts>();
    init.overlay_sender = ctx.hub.sender<ToOverlay>();
    init.tray_sender = ctx.hub.sender<ToTray>();
    init.start_presence = [&runtime = ctx.runtime] {
        return discord::start_discord_presence(runtime, discord::default_presence_options());
    };
    init.offline_sender = ctx.hub.sender<ToOffline>();
    init.backup_sender = ctx.hub.sender<ToBackup>();
    init.time_base = ctx.start_time;
    // The Mods screen's service hears from the list through its own
    // forwarder.
    init.mods_screen_sender = ctx.hub.sender<ToModsScreen>();
    init.launch = std::make_shared<LaunchLink>(LaunchLink{ctx.hub.sender<LaunchCommand>()});
    init.discover_sender = ctx.hub.sender<ToDiscover>();
    init.file_dialogs = desktop_file_dialogs(ctx);
    // Fix Bugs looks for DayZ where the launch does.
    init.dayz_running = [proc = game_process_table_from_environment()] {
        return launch::dayz_is_running(proc);
    };
    // What the list publishes for the services that follow it.
    init.watches.account = std::move(ctx.watches.account);
    init.watches.settings = std::move(ctx.watches.settings);
    init.watches.saved_servers = std::move(ctx.watches.saved_servers);
    std::optional<rt::Receiver<DemoScene>> demo;
    if (ctx.snapshot_mode)
        demo = ctx.hub.take_receiver<DemoScene>();
    spawn_list_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<ListCommand>(),
                       std::move(demo));
}

} // namespace tarnik::app

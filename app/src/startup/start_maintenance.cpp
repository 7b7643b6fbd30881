/*
 * Starts the maintenance service and gives it the outside world as hooks: file dialogs, opening
 * folders, relaunching, the game check and the data folder's move. The window's side is connected
 * first because the service's posts are built on it. Commands from the window and from the service
 * itself come in through the hub's one channel.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/files/data_folder_move.hpp"
#include "app/src/maintenance/bridge/maintenance_window_bridge.hpp"
#include "app/src/maintenance/service.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/process/relaunch.hpp"
#include "app/src/startup/service_starts.hpp"
#include "db/src/paths.hpp"
#include "launch/src/process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/start.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_maintenance(StartContext& ctx) {
    auto window = connect_maintenance_bridge(ctx.main->global<ui::MaintenanceBridge>(),
                                             ctx.main->global<ui::ListViewBridge>(),
                                             ctx.hub.sender<MaintenanceCommand>());
    const auto log = tarnik::log::get("tarnik::maintenance");
    MaintenanceInit init;
    init.window = MaintenancePosts(ctx.bridge.queue(), window, log);
    init.app = ctx.bridge.app_posts(log);
    init.commands = ctx.hub.sender<MaintenanceCommand>();
    init.executor = ctx.runtime.executor();
    // A reference into init, so the hooks have to be filled before init is moved into the state at
    // the spawn.
    auto& h = init.hooks;
    h.dialogs = desktop_file_dialogs(ctx);
    h.open_folder = [](const std::filesystem::path& p) {
        return steam_install::open_in_desktop(p);
    };
    h.relaunch = [](std::optional<std::filesystem::path> data) {
        return relaunch_self(std::move(data));
    };
    // The process table is chosen once, here, and kept in the hook; the check itself runs again at
    // each call.
    h.dayz_running = [proc = game_process_table_from_environment()] {
        return launch::dayz_is_running(proc);
    };
    h.usual_data_folder = []() -> std::optional<std::filesystem::path> {
        // Resolved afresh at each call. A failure becomes an empty optional, so its reason is not
        // passed on.
        auto usual = db::resolve_data_paths();
        if (!usual)
            return std::nullopt;
        return usual->data;
    };
    h.finish_move = [](std::filesystem::path note_folder) { finish_data_folder_move(note_folder); };
    spawn_maintenance_service(ctx.runtime, make_maintenance_state(std::move(init)),
                              ctx.hub.take_receiver<MaintenanceCommand>());
    // Moved last, since the posts above were built from the same pointer.
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

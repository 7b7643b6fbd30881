/*
 * Starts the service that looks for updates and applies them. Most of the work here is filling its
 * hooks: the feed and its cache, the links, the log folder, the game check, and the step that
 * installs a package. Values known only at start, such as a refused install or the demo feed, are
 * put in before the spawn, since init is moved away there. The service gets its database later, by
 * a command from the start-up task.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/process/relaunch.hpp"
#include "app/src/process/web_settings.hpp"
#include "app/src/startup/build_day.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/version.hpp"
#include "app/src/tray/service.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/apply_step.hpp"
#include "app/src/updates/bridge/updates_window_bridge.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/opener.hpp"
#include "app/src/updates/state.hpp"
#include "app/src/updates/update_jobs.hpp"
#include "launch/src/process.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <string_view>

#include <unistd.h>

namespace tarnik::app {

void start_updates(StartContext& ctx) {
    auto window = connect_updates_bridge(
        ctx.main->global<ui::UpdatesBridge>(), ctx.main->global<ui::ListViewBridge>(),
        ctx.main->global<ui::TasksBridge>(), ctx.hub.sender<UpdatesCommand>());
    const auto log = tarnik::log::get("tarnik::updates");
    const auto web = web_settings_from_environment();
    UpdatesInit init;
    // What the AppImage the program runs from says it is, which the feed
    // is compared with; the program's own version elsewhere.
    init.running_version = installed_package_version(version_text);
    init.window = UpdatesPosts(ctx.bridge.queue(), window, log);
    init.app = ctx.bridge.app_posts(log);
    // A way to tell the tray of a ready update; it holds a sender, so the tray's own start may
    // come before or after this one.
    init.ready_to_tray = tray::update_ready_to(ctx.hub.sender<tray::TrayCommand>());
    init.commands = ctx.hub.sender<UpdatesCommand>();
    init.executor = ctx.runtime.executor();
    auto& h = init.hooks;
    h.feed = make_feed_config(web.update_feed, web.update_feed_key, web.ca_file,
                              ctx.folders.paths.cache / "updates");
    // The feed can be absent, and its user agent is set only when there is one.
    if (h.feed)
        h.feed->user_agent = "TarnikClient/" + std::string(version_text);
    // Only a seeded run gets the demo feed; it sits beside the real one in a field of its own.
    if (ctx.seeded)
        h.demo_feed = demo_update_feed(version_text);
    h.build_date = std::string(build_day_text);
    h.logs = ctx.folders.paths.state / "logs";
    h.open = open_for_updates;
    // The maker's site as its texts name it, its Discord and its donations
    // page.
    constexpr std::string_view site_host = "tarnik.app";
    h.links = {"https://" + std::string(site_host), "https://discord.gg/tarnik",
               "https://" + std::string(site_host) + "/donations"};
    // The length is given because a string_view doesn't promise a closing zero byte.
    if (auto* bridge = ctx.main->global<ui::UpdatesBridge>())
        bridge->post_site_host(QString::fromUtf8(site_host.data(), site_host.size()));
    h.dayz_running = [proc = game_process_table_from_environment()] {
        return launch::dayz_is_running(proc);
    };
    // Read from the environment at start and kept.
    h.appimage = appimage_from_environment();
    // An empty reason means no install was refused, and the field stays unset. A version of "?" is
    // turned into an empty string, so a refusal with "?" and "disk full" goes over as an empty
    // version and "disk full".
    if (!ctx.install_refused.empty())
        h.step_refused = UpdatesHooks::StepRefusal{
            ctx.install_tried == "?" ? std::string() : ctx.install_tried, ctx.install_refused};
    // The folders are captured as copies, because the hook runs long after this function and
    // mustn't reach back into the context.
    h.start_apply = [state = ctx.folders.paths.state, data = ctx.folders.paths.data.string()](
                        const std::filesystem::path& package,
                        std::uint64_t size) -> Result<void, std::string> {
        // The AppImage itself, not the executable inside its mount, which
        // goes when this process ends.
        const auto exe = own_program();
        // Looked up at the moment of applying. If the program can't be found, the lookup's error
        // is returned as the hook's own and nothing is started.
        if (!exe)
            return err(exe.error());
        // The step gets this run's start arguments along with the package, its size and the two
        // folders.
        return start_apply_step_locked(*exe, package, size, state, data, start_arguments());
    };
    spawn_updates_service(ctx.runtime, make_updates_state(std::move(init)),
                          ctx.hub.take_receiver<UpdatesCommand>());
    // The last use of the pointer, after the posts were built on it.
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

#include "app/src/backup/news.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/launch/command.hpp"
#include "app/src/launch/news.hpp"
#include "app/src/list/launch_news.hpp"
#include "app/src/list/service.hpp"
#include "app/src/process/process_table.hpp"
#include "app/src/startup/service_starts.hpp"
#include "launch/src/process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

namespace tarnik::app {

namespace {

// Hands each item of the launch's news to the list as its commands, in
// order, until the news or the list has gone.
boost::asio::awaitable<void> list_follows_launch_news(rt::Receiver<LaunchNews> news,
                                                      rt::Sender<ListCommand> list) {
    for (;;) {
        auto item = co_await news.receive();
        if (!item)
            co_return;
        for (auto& command : list_commands_of(*item))
            if (!list.send(std::move(command)))
                co_return;
    }
}

} // namespace

void start_list(StartContext& ctx) {
    ListStateInit init;
    init.window = ctx.bridge.list_posts(tarnik::log::get("tarnik_app_list::service"));
    init.list_sender = ctx.hub.sender<ListCommand>();
    init.time_base = ctx.start_time;
    init.launch = std::make_shared<LaunchLink>(LaunchLink{ctx.hub.sender<LaunchCommand>()});
    // What the list tells Discover, the overlay and the offline profiles
    // is news they follow.
    init.listing_news = ctx.hub.news<ListingNews>();
    init.overlay_news = ctx.hub.news<OverlayNews>();
    init.offline_files = ctx.hub.news<OfflineProfileFileGiven>();
    init.file_dialogs = desktop_file_dialogs(ctx);
    // Fix Bugs looks for DayZ where the launch does.
    init.dayz_running = [proc = game_process_table_from_environment()] {
        return launch::dayz_is_running(proc);
    };
    // The list is the one writer of the saved servers.
    init.saved_servers_watch = std::move(ctx.watches.saved_servers);
    std::optional<rt::Receiver<DemoScene>> demo;
    if (ctx.snapshot_mode)
        demo = ctx.hub.take_receiver<DemoScene>();
    spawn_list_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<ListCommand>(),
                       std::move(demo));

    // The list follows the settings in force and the servers a setup's
    // import added, in order with the rest of its commands.
    rt::subscribe(ctx.runtime, "list_settings", ctx.watches.settings_reader.clone(),
                  ctx.hub.sender<ListCommand>(), [](SettingsValue settings) -> ListCommand {
                      return cmd::SettingsInForceChanged{std::move(settings)};
                  });
    // It follows the launch: each new value of its watch and each item of
    // its news are its commands.
    rt::subscribe(ctx.runtime, "list_follows_launch", ctx.watches.launch_reader.clone(),
                  ctx.hub.sender<ListCommand>(), list_follows_launch);
    rt::spawn_service(
        ctx.runtime, "list_follows_launch_news",
        list_follows_launch_news(ctx.hub.follow<LaunchNews>(), ctx.hub.sender<ListCommand>()));
    rt::follow_news(ctx.runtime, "list_setup_imports", ctx.hub.follow<SetupImported>(),
                    ctx.hub.sender<ListCommand>(), [](SetupImported imported) -> ListCommand {
                        return cmd::ServersImported{std::move(imported.servers)};
                    });
}

} // namespace tarnik::app

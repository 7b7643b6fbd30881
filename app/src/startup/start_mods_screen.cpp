/*
 * Starts the service behind the mods page and turns what the rest of the program publishes into
 * its commands. Settings, saved servers, page changes and launch news each get a follower that
 * maps a value to a command, or to nothing when the page has no use for it. The followers send
 * into the same channel as the window, so the service's state is changed from one queue. The
 * second half hands out closures that put the page into its snapshot fixtures and out of them.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/launch/news.hpp"
#include "app/src/mods_screen/bridge/mods_window_bridge.hpp"
#include "app/src/mods_screen/service.hpp"
#include "app/src/services/list_news.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_mods_screen(StartContext& ctx) {
    // The bridge gets a sender before the service runs; both ends belong to the hub, so what the
    // window sends meets the receiver taken below.
    auto window =
        connect_mods_bridge(ctx.main->global<ui::ModsBridge>(), ctx.hub.sender<ModsCommand>());
    ModsScreenInit init;
    init.window = ModsPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::mods"));
    init.sender = ctx.hub.sender<ModsCommand>();
    init.launch_sender = ctx.hub.sender<LaunchCommand>();
    init.started_at = ctx.start_time;
    init.executor = ctx.runtime.executor();
    rt::spawn_service(ctx.runtime, "mods_screen_service",
                      mods_screen_service(make_mods_screen_state(std::move(init)),
                                          ctx.hub.take_receiver<ModsCommand>()));
    // A start at each read of the settings, for the account they were read
    // for.
    rt::subscribe(ctx.runtime, "mods_screen_settings", ctx.watches.settings_reader.clone(),
                  ctx.hub.sender<ModsCommand>(),
                  [services = ctx.watches.services_reader.clone(), reads = std::uint64_t{0}](
                      const SettingsValue& settings) mutable -> std::optional<ModsCommand> {
                      // The counter starts at 0 and remembers the last read acted on. Values with
                      // reads of 1, 1 and 2 give two starts: the second 1 is the same read
                      // published again and is dropped. An empty value is dropped too and leaves
                      // the counter alone.
                      if (!settings || settings->reads == reads)
                          return std::nullopt;
                      reads = settings->reads;
                      // The services are borrowed at this moment, not when the follower was set
                      // up, so the start carries what is there by then.
                      return mods_screen_ready(*settings, services.borrow());
                  });
    // The saved servers as the list writes them; the mods' last use is
    // read again with each change and at each showing of the page.
    auto saved = ctx.watches.saved_servers_reader.clone();
    // What the page was last told of the servers. It is passed to the first comparison here and
    // then moved into the follower, so later changes are compared with what this first one left
    // and not with nothing.
    std::optional<std::vector<mods_cmd::ServerEntry>> shown;
    // The value present now is marked as seen and sent by hand before the reader goes to the
    // follower.
    if (auto now = mods_servers_changed(saved.borrow_and_mark_seen(), shown))
        ctx.hub.sender<ModsCommand>().send(std::move(*now));
    rt::subscribe(ctx.runtime, "mods_screen_saved_servers", std::move(saved),
                  ctx.hub.sender<ModsCommand>(),
                  [shown = std::move(shown)](const SavedServersValue& servers) mutable {
                      return mods_servers_changed(servers, shown);
                  });
    rt::follow_news(ctx.runtime, "mods_screen_pages", ctx.hub.follow<PageShown>(),
                    ctx.hub.sender<ModsCommand>(),
                    [](PageShown shown) -> std::optional<ModsCommand> {
                        // The news tells of other pages as well; those make no command.
                        if (shown.page != ui::Page::Mods)
                            return std::nullopt;
                        return mods_cmd::Plain{mods_cmd::Act::ReloadLastUsed};
                    });
    // A download of the screen's, cancelled in the fix bar, is told by the
    // launch.
    rt::follow_news(ctx.runtime, "mods_screen_launch_news", ctx.hub.follow<LaunchNews>(),
                    ctx.hub.sender<ModsCommand>(),
                    [](const LaunchNews& news) { return mods_command_of(news); });
    // Copied here before the move on the next line; in the other order the context would be left
    // with an empty pointer.
    ctx.mods_window = window;
    ctx.window_sides.push_back(std::move(window));
}

// Each closure owns its sender and none keeps the hub, so they don't depend on the reference given
// here.
SnapshotModsFixtures mods_screen_fixtures(ServiceHub& hub) {
    SnapshotModsFixtures fixtures;
    fixtures.show = [tx = hub.sender<ModsCommand>()](std::string name, float width, float height) {
        tx.send(mods_cmd::ShowFixture{std::move(name), width, height});
    };
    fixtures.leave = [tx = hub.sender<ModsCommand>()] {
        tx.send(mods_cmd::Plain{mods_cmd::Act::LeaveFixtures});
    };
    return fixtures;
}

} // namespace tarnik::app

/*
 * Starts the Discover service and connects it to its screen, the saved servers, the settings and
 * the list's news. What these bring is turned into DiscoverCommand values for the service's one
 * receiver. The saved servers in force are sent before the feeds are set up, and the service is
 * spawned once its hooks are filled in. discover_fixtures gives a snapshot run callbacks that send
 * to the same service.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/discover/bridge/discover_window_bridge.hpp"
#include "app/src/discover/client_settings.hpp"
#include "app/src/discover/service.hpp"
#include "app/src/process/web_settings.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"
#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_discover(StartContext& ctx) {
    auto to_discover = ctx.hub.sender<DiscoverCommand>();
    // Makes a callback that goes to one page. It holds the window weakly, so it does not keep the
    // window alive and does nothing once the window is gone.
    auto page = [weak = std::weak_ptr(ctx.main)](ui::Page p) {
        return [weak, p] {
            if (auto m = weak.lock())
                m->go_to_page(static_cast<int>(p));
        };
    };
    auto* screen = ctx.main->global<ui::DiscoverBridge>();
    auto window = connect_discover_bridges(
        screen, ctx.main->global<ui::DiscoverPanelsBridge>(), to_discover, page(ui::Page::Discover),
        page(ui::Page::Servers), ctx.main->global<ui::TasksBridge>());
    DiscoverServiceInit init;
    init.window = DiscoverPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::discover"));
    init.sender = to_discover;
    init.list_sender = ctx.hub.sender<ListCommand>();
    init.executor = ctx.runtime.executor();
    // Read once for two uses: the host shown on the screen and the client's settings. With no
    // discover_api set, the host comes from default_discover_api, even in a run that makes no
    // client.
    const auto web = web_settings_from_environment();
    if (screen)
        screen->post_directory_host(directory_host_of(
            web.discover_api.value_or(std::string(discover::default_discover_api))));
    // A snapshot run asks no web service, and --seed only the directory it
    // is pointed at.
    if (!ctx.snapshot_mode && (!ctx.seeded || web.discover_api))
        init.hooks.make_client = [web](const std::optional<std::string>& install_id) {
            return discover::new_discover_client(discover_client_config(web, install_id));
        };
    // A seeded run outside snapshots has both probes and demo_probes on; a snapshot run has probes
    // off even when seeded.
    init.hooks.probes = !ctx.snapshot_mode;
    init.hooks.demo_probes = ctx.seeded;

    // The saved servers: the ones in force now, then each change, in order
    // with the rest of the service's commands.
    auto saved = ctx.watches.saved_servers_reader.clone();
    // Marked as seen so that the feed below starts from the next change and does not send this
    // value a second time.
    if (auto now = saved.borrow_and_mark_seen())
        to_discover.send(discover_saved_servers(now));
    rt::subscribe(ctx.runtime, "discover_saved_servers", std::move(saved), to_discover,
                  [](SavedServersValue servers) -> DiscoverCommand {
                      return discover_saved_servers(servers);
                  });

    // A start at each read of the settings (start-up's, then each after an
    // account switch or an import), for the account they were read for.
    rt::subscribe(ctx.runtime, "discover_settings", ctx.watches.settings_reader.clone(),
                  to_discover,
                  [services = ctx.watches.services_reader.clone(), reads = std::uint64_t{0}](
                      const SettingsValue& settings) mutable -> std::optional<DiscoverCommand> {
                      // A settings value with an unchanged read count sends nothing. With reads
                      // going 1, 1, 2, the first and third values send a start and the second does
                      // not. The count kept here begins at 0, so a first value with reads 0 is
                      // skipped too.
                      if (!settings || settings->reads == reads)
                          return std::nullopt;
                      reads = settings->reads;
                      // The services are taken as they stand at this read; the feed does not wait
                      // for them.
                      return discover_start(settings->account, services.borrow());
                  });

    rt::spawn_service(ctx.runtime, "discover_service",
                      discover_service(make_discover_state(std::move(init)),
                                       ctx.hub.take_receiver<DiscoverCommand>(),
                                       rt::shutdown_token().child()));
    // The page's opening, and what the list's rows ask of Discover.
    rt::follow_news(ctx.runtime, "discover_pages", ctx.hub.follow<PageShown>(), to_discover,
                    [](PageShown shown) -> std::optional<DiscoverCommand> {
                        if (shown.page != ui::Page::Discover)
                            return std::nullopt;
                        return discover_cmd::ScreenShown{};
                    });
    rt::follow_news(ctx.runtime, "discover_listing_news", ctx.hub.follow<ListingNews>(),
                    to_discover, discover_command_of);
    ctx.window_sides.push_back(std::move(window));
}

SnapshotModsFixtures discover_fixtures(ServiceHub& hub) {
    SnapshotModsFixtures fixtures;
    fixtures.show = [tx = hub.sender<DiscoverCommand>()](std::string name, float width,
                                                         float height) {
        tx.send(discover_cmd::ShowFixture{std::move(name), width, height});
    };
    fixtures.leave = [tx = hub.sender<DiscoverCommand>()] {
        tx.send(discover_cmd::LeaveFixtures{});
    };
    return fixtures;
}

} // namespace tarnik::app

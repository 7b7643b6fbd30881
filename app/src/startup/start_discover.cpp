#include "app/src/bridge/window_bridge.hpp"
#include "app/src/discover/bridge/discover_window_bridge.hpp"
#include "app/src/discover/client_settings.hpp"
#include "app/src/discover/service.hpp"
#include "app/src/process/web_settings.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

std::shared_ptr<DiscoverWindow> start_discover(rt::Runtime& runtime,
                                               const std::shared_ptr<ui::MainWindow>& main,
                                               const WindowBridge& bridge,
                                               ServiceChannels& channels, DiscoverStart start) {
    auto window = connect_discover_bridges(
        main->global<ui::DiscoverBridge>(), main->global<ui::DiscoverPanelsBridge>(),
        channels.discover_tx, [weak = std::weak_ptr(main)] {
            if (auto m = weak.lock())
                m->go_to_page(static_cast<int>(ui::Page::Discover));
        });
    DiscoverServiceInit init;
    init.window = DiscoverPosts(bridge.queue(), window, tarnik::log::get("tarnik::discover"));
    init.sender = channels.discover_tx;
    init.list_sender = channels.list_tx;
    init.executor = runtime.executor();
    const auto web = web_settings_from_environment();
    // A snapshot run asks no web service, and --seed only the directory it
    // is pointed at.
    if (!start.snapshots && (!start.seeded || web.discover_api))
        init.hooks.make_client = [web](const std::optional<std::string>& install_id) {
            return discover::new_discover_client(discover_client_config(web, install_id));
        };
    init.hooks.probes = !start.snapshots;
    init.hooks.demo_probes = start.seeded;
    rt::spawn_service(
        runtime, "discover_service",
        discover_service(make_discover_state(std::move(init)), std::move(channels.discover_rx)));
    rt::spawn_service(
        runtime, "discover_forward_task",
        forward_list_to_discover(std::move(channels.to_discover_rx), channels.discover_tx));
    return window;
}

SnapshotModsFixtures discover_fixtures(const rt::Sender<DiscoverCommand>& discover) {
    SnapshotModsFixtures fixtures;
    fixtures.show = [tx = discover](std::string name, float width, float height) {
        tx.send(discover_cmd::ShowFixture{std::move(name), width, height});
    };
    fixtures.leave = [tx = discover] {
        tx.send(discover_cmd::Plain{discover_cmd::Act::LeaveFixtures});
    };
    return fixtures;
}

} // namespace tarnik::app

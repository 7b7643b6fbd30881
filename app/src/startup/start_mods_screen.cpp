#include "app/src/bridge/window_bridge.hpp"
#include "app/src/mods_screen/bridge/mods_window_bridge.hpp"
#include "app/src/mods_screen/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

std::shared_ptr<ModsWindow> start_mods_screen(rt::Runtime& runtime,
                                              const std::shared_ptr<ui::MainWindow>& main,
                                              const WindowBridge& bridge, ServiceChannels& channels,
                                              std::int64_t start_time) {
    auto window = connect_mods_bridge(main->global<ui::ModsBridge>(), channels.mods_tx);
    ModsScreenInit init;
    init.window = ModsPosts(bridge.queue(), window, tarnik::log::get("tarnik::mods"));
    init.sender = channels.mods_tx;
    init.list_sender = channels.list_tx;
    init.started_at = start_time;
    init.executor = runtime.executor();
    rt::spawn_service(
        runtime, "mods_screen_service",
        mods_screen_service(make_mods_screen_state(std::move(init)), std::move(channels.mods_rx)));
    rt::spawn_service(
        runtime, "mods_screen_forward_task",
        forward_list_to_mods_screen(std::move(channels.to_mods_rx), channels.mods_tx));
    return window;
}

SnapshotModsFixtures mods_screen_fixtures(const rt::Sender<ModsCommand>& mods) {
    SnapshotModsFixtures fixtures;
    fixtures.show = [tx = mods](std::string name, float width, float height) {
        tx.send(mods_cmd::ShowFixture{std::move(name), width, height});
    };
    fixtures.leave = [tx = mods] { tx.send(mods_cmd::Plain{mods_cmd::Act::LeaveFixtures}); };
    return fixtures;
}

} // namespace tarnik::app

#include "app/src/bridge/window_bridge.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/service_bridges/settings_bridge_side.hpp"
#include "app/src/settings/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickWindow>

namespace tarnik::app {

std::shared_ptr<SettingsWindow> start_settings(rt::Runtime& runtime,
                                               const std::shared_ptr<ui::MainWindow>& main,
                                               const WindowBridge& bridge,
                                               ServiceChannels& channels) {
    SettingsWindowEffects effects;
    effects.nav_labels = [weak = std::weak_ptr(main)](bool on) {
        if (auto m = weak.lock())
            m->global<ui::ServerListBridge>()->set_show_nav_labels(on);
    };
    effects.reset_window_layout = [weak = std::weak_ptr(main)] {
        if (auto m = weak.lock()) {
            m->window()->showNormal();
            m->window()->resize(1366, 768);
        }
    };
    auto window = connect_settings_bridge(main->global<ui::SettingsBridge>(), channels.settings_tx,
                                          std::move(effects));
    SettingsStateInit init;
    init.window = SettingsPosts(bridge.queue(), window, tarnik::log::get("tarnik::settings"));
    init.app_window = bridge.app_posts(tarnik::log::get("tarnik::settings"));
    init.own_sender = channels.settings_tx;
    init.list_sender = channels.list_tx;
    init.hooks = default_settings_hooks();
    init.hooks.dialogs = std::make_shared<PortalFileDialogs>();
    spawn_settings_service(runtime, std::move(init), std::move(channels.settings_rx),
                           std::move(channels.to_settings_rx));
    return window;
}

} // namespace tarnik::app

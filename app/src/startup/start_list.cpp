#include "app/src/bridge/window_bridge.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/list/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

void start_list(rt::Runtime& runtime, const WindowBridge& bridge, ServiceChannels& channels,
                std::int64_t start_time) {
    ListStateInit init;
    init.window = bridge.list_posts(tarnik::log::get("tarnik_app_list::service"));
    init.list_sender = channels.list_tx;
    init.setup_sender = std::move(channels.to_setup_tx);
    init.settings_sender = std::move(channels.to_settings_tx);
    init.accounts_sender = std::move(channels.to_accounts_tx);
    init.time_base = start_time;
    // The Mods screen's service hears from the list through its own
    // forwarder.
    init.mods_screen_sender = std::move(channels.to_mods_tx);
    init.discover_sender = std::move(channels.to_discover_tx);
    init.file_dialogs = std::make_shared<PortalFileDialogs>();
    spawn_list_service(runtime, std::move(init), std::move(channels.list_rx),
                       std::move(channels.demo_rx));
}

} // namespace tarnik::app

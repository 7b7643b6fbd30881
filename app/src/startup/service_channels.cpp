/*
 * Makes the channels that carry commands to the services and messages back to their screens, and
 * keeps both ends of each as members. Each pair is assigned into members that already exist.
 * Nothing is sent here; the ends wait for whoever takes them.
 */
#include "app/src/startup/service_starts.hpp"

namespace tarnik::app {

ServiceChannels::ServiceChannels(bool demo) {
    std::tie(list_tx, list_rx) = rt::channel<ListCommand>();
    std::tie(setup_tx, setup_rx) = rt::channel<SetupCommand>();
    std::tie(to_setup_tx, to_setup_rx) = rt::channel<ToSetup>();
    std::tie(settings_tx, settings_rx) = rt::channel<SettingsCommand>();
    std::tie(to_settings_tx, to_settings_rx) = rt::channel<ToSettings>();
    std::tie(accounts_tx, accounts_rx) = rt::channel<AccountsCommand>();
    std::tie(to_accounts_tx, to_accounts_rx) = rt::channel<ToAccounts>();
    std::tie(mods_tx, mods_rx) = rt::channel<ModsCommand>();
    std::tie(to_mods_tx, to_mods_rx) = rt::channel<ToModsScreen>();
    std::tie(discover_tx, discover_rx) = rt::channel<DiscoverCommand>();
    std::tie(to_discover_tx, to_discover_rx) = rt::channel<ToDiscover>();
    // Outside a demo run both ends keep their default state.
    if (demo) {
        auto [tx, rx] = rt::channel<DemoScene>();
        demo_tx = std::move(tx);
        demo_rx = std::move(rx);
    }
    steam_status = steam_install::steam_status_channel();
    // Subscribes to the channel assigned just above, so these two lines can't change places.
    steam_status_reader = steam_status.subscribe();
    std::tie(steam_notice_tx, steam_notice_rx) = rt::channel<steam_install::SteamNotice>();
}

ServiceChannels::~ServiceChannels() = default;

} // namespace tarnik::app

/*
 * Turns stored settings and start-up inputs into running mods services. The backup settings are
 * resolved first by the caller and handed in with the other inputs; the mods service is then built
 * from them and filled from the store before it is returned. The check service is spawned
 * separately and gets its mods service later, in a Start message.
 */
#include "app/src/mods/mods_startup.hpp"

#include "mods/src/workshop_api.hpp"
#include "mods/src/workshop_check.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/discovery.hpp"

#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& mods_startup_log() {
    static const auto log = tarnik::log::get("tarnik_mods::service");
    return log;
}

} // namespace

std::optional<mods::BackupSettings>
effective_mod_backup_setting(const db::Settings& settings, std::optional<std::int64_t> account,
                             const std::filesystem::path& data_folder) {
    const auto& rows = settings.mod_backup_setting;
    using R = db::ModBackupSettings;
    // Unset in both rows counts as off, and then the other values aren't looked at.
    if (!rows.resolve(account, &R::enabled).value_or(false))
        return std::nullopt;
    mods::BackupSettings s;
    s.enabled = true;
    s.folder = rows.resolve(account, &R::directory).value_or(data_folder / "backups");
    // A folder stored as an empty path is a set value, so value_or lets it through; it is replaced
    // here.
    if (s.folder.empty())
        s.folder = data_folder / "backups";
    const auto days = rows.resolve(account, &R::clean_days);
    // The range is tested before the cast, which would turn 4294967296 into 0. So 30 stays 30,
    // while 0, a negative or an unset value gives 7.
    s.clean_days = days && *days >= 1 && *days <= std::numeric_limits<std::uint32_t>::max()
                       ? static_cast<std::uint32_t>(*days)
                       : 7;
    s.auto_clean = rows.resolve(account, &R::auto_clean).value_or(false);
    return s;
}

asio::awaitable<std::shared_ptr<mods::ModsService>> make_mods_service(ModsServiceInputs in) {
    mods::ModsServiceSetup setup;
    setup.db = in.db;
    setup.libraries = std::move(in.libraries);
    setup.own_libraries = in.own_libraries;
    setup.data_folder = std::move(in.data_folder);
    // Set before the Workshop access below, which shares this clock.
    setup.clock = rt::system_clock();
    // Without a configured interval the check runs on 300 seconds, five minutes.
    setup.check_interval = std::make_shared<mods::CheckInterval>(
        in.check_interval_min ? mods::CheckInterval::from_minutes(*in.check_interval_min)
                              : std::chrono::seconds(300));
    setup.helper = std::move(in.helper);
    if (in.steam_web_api) {
        auto http = mods::workshop_http_config();
        http.ca_file = in.ca_file;
        auto api =
            mods::new_workshop_api(mods::published_file_details_url(*in.steam_web_api), http);
        // A failure here is only logged: the service is still made, with no Workshop access, so
        // start-up goes on.
        if (api)
            setup.workshop = std::make_shared<mods::WorkshopAccess>(std::move(*api), setup.clock);
        else
            mods_startup_log()->error("the Workshop can't be asked about mods: {}",
                                      api.error().display());
    }
    auto svc = std::make_shared<mods::ModsService>(std::move(setup));
    svc->set_backup_settings(std::move(in.backups));
    // The marks, answers, hashes and kept versions go in before the first
    // list reload, so that its first publish is already right.
    co_await mods::load_mods_state(*svc);
    co_return svc;
}

// The receiver moves into the service, while the returned sender and the three actions each hold a
// copy of tx. Shutdown ends the service even while those copies live.
ModcheckWiring spawn_modcheck_service(rt::Runtime& runtime, rt::CancelToken shutdown,
                                      rt::Sender<ModcheckCommand> tx,
                                      rt::Receiver<ModcheckCommand> rx) {
    auto hooks = default_modcheck_hooks();
    rt::spawn_service(runtime, "modcheck_service",
                      modcheck_service(std::move(rx), std::move(shutdown), std::move(hooks)));
    ModcheckWiring w{tx, {}, {}, {}};
    // The actions only queue a command and return at once. The result of send is dropped, so a
    // click after the service has ended reports nothing.
    w.check_now = [tx] { (void)tx.send(modcheck::CheckAgain{}); };
    w.look_for_steam = [tx] { (void)tx.send(modcheck::FindSteam{}); };
    w.get_steam = [tx] { (void)tx.send(modcheck::OpenSteamSite{}); };
    return w;
}

} // namespace tarnik::app

/*
 * Makes the state the settings service starts with and answers the questions whose result follows
 * from that state: the scope in force, the backups folder and the profile folder. The default
 * hooks bind the service to the real mods service, desktop, log and window functions. They reach
 * the state through the init value, and tasks later run copies of them. With an executor, making
 * the state also starts the save queue: its sending end stays in the state and its receiving end
 * moves into the task.
 */
#include "app/src/settings/state.hpp"

#include "app/src/desktop/autostart.hpp"
#include "app/src/desktop/desktop_registration.hpp"
#include "app/src/logging/logging.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/settings/setting_ids.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/view/display.hpp"
#include "db/src/server_actions.hpp"
#include "launch/src/profile_folder.hpp"
#include "mods/src/backups.hpp"
#include "mods/src/mod_copy.hpp"
#include "mods/src/service.hpp"
#include "rt/src/log.hpp"
#include "steam-install/src/start.hpp"

namespace tarnik::app {

namespace {

// Turns the size that `delete_all_backups` reports through a callback into a return value. The
// callback writes to `size` by reference, which holds because this coroutine's frame lives until
// the awaited call is done. The answer is none if the callback never ran or was given none.
boost::asio::awaitable<std::optional<std::uint64_t>>
delete_all_mod_backups(std::shared_ptr<mods::ModsService> svc, std::filesystem::path folder) {
    std::optional<std::uint64_t> size;
    std::function<void(std::optional<std::uint64_t>)> sized = [&size](auto bytes) { size = bytes; };
    co_await mods::delete_all_backups(std::move(folder), std::move(svc), std::move(sized));
    co_return size;
}

} // namespace

std::optional<std::uint64_t> measure_backup_space(const std::filesystem::path& folder) {
    auto bytes = mods::disk_size(folder);
    if (bytes)
        return *bytes;
    // A folder that doesn't exist yet holds 0 bytes, but only when the missing path is the folder
    // itself. A path missing further down, or another error, leaves the size unknown, so the
    // answer is none and not a wrong 0.
    if (bytes.error().path == folder && bytes.error().code == std::errc::no_such_file_or_directory)
        return 0;
    tarnik::log::get("tarnik::settings")
        ->warn("the backups folder couldn't be measured: {}", bytes.error().display());
    return std::nullopt;
}

SettingsHooks default_settings_hooks() {
    SettingsHooks h;
    h.refresh_mod_backups = [](const std::shared_ptr<mods::ModsService>& svc,
                               const db::Settings& settings, std::optional<std::int64_t> account,
                               const std::filesystem::path& data_folder) {
        // Without a mods service there is nothing to tell, so the hook does nothing; the interval
        // hook below does the same.
        if (svc)
            svc->set_backup_settings(effective_mod_backup_setting(settings, account, data_folder));
    };
    h.set_mod_check_interval = [](const std::shared_ptr<mods::ModsService>& svc,
                                  std::chrono::seconds interval) {
        if (svc)
            svc->set_check_interval(interval);
    };
    h.delete_all_backups = delete_all_mod_backups;
    h.disk_size = measure_backup_space;
    h.set_start_at_login = [](bool on) { app::set_start_at_login(on); };
    h.open_folder = [](const std::filesystem::path& p) {
        return steam_install::open_in_desktop(p);
    };
    h.set_log_level = [](std::string_view name) { app::set_log_level(name); };
    h.effective_log_level = [](const db::AppSettings& a) { return db::effective_log_level(a); };
    h.register_tnk_handlers = [](bool links, bool files) {
        app::register_tnk_handlers(links, files);
    };
    h.set_close_to_tray = [](bool on) { app::set_close_to_tray(on); };
    h.set_month_first = [](bool on) { app::set_month_first(on); };
    return h;
}

SettingsState make_settings_state(SettingsStateInit init) {
    SettingsState s;
    s.window = std::move(init.window);
    s.app_window = std::move(init.app_window);
    s.own_sender = std::move(init.own_sender);
    s.list_sender = std::move(init.list_sender);
    s.overlay_news = std::move(init.overlay_news);
    s.settings_watch = std::move(init.settings_watch);
    s.task_executor = std::move(init.task_executor);
    s.hooks = std::move(init.hooks);
    s.env = process_env();
    // Tested on `s`, since the executor was moved out of `init` above. `spawn_settings_task` reads
    // it from `s` as well, so the queue can start only after that move. Without an executor
    // `saves` stays empty.
    if (s.task_executor) {
        auto [saves, jobs] = rt::channel<SaveJob>();
        s.saves = std::move(saves);
        spawn_settings_task(s, "save_queue_task", save_queue_task(std::move(jobs)));
    }
    return s;
}

std::optional<std::int64_t> settings_scope(const SettingsState& state) {
    if (!state.account)
        return std::nullopt;
    return state.account->id;
}

std::filesystem::path backups_folder(const SettingsState& state) {
    const auto& stored = state.settings.mod_backup_setting.global.directory;
    // Read from the global group whatever account is active. A stored but empty path counts as
    // none, so with the data folder /d the answer is /d/backups.
    if (stored && !stored->empty())
        return *stored;
    return state.data_folder / "backups";
}

} // namespace tarnik::app

namespace tarnik::app {

std::optional<std::filesystem::path> scope_profile_folder(const SettingsState& state) {
    const auto base = state.data_folder / "Profiles";
    launch::ProfileTexts texts;
    std::optional<std::uint64_t> steam_id;
    // Without an account both the texts and the Steam id stay empty, and the folder is resolved
    // from `base` alone.
    if (state.account) {
        texts.push_back(state.account->profile_path);
        steam_id = state.account->steam_id;
    }
    auto folder = launch::resolve_profile_folder(base, texts, steam_id);
    if (!folder)
        return std::nullopt;
    return std::move(folder).value();
}

} // namespace tarnik::app

#include "app/src/settings/state.hpp"

#include "app/src/desktop_registration.hpp"
#include "app/src/display.hpp"
#include "app/src/logging.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/shell_flags.hpp"
#include "db/src/server_actions.hpp"
#include "launch/src/profile_folder.hpp"

namespace tarnik::app {

SettingsHooks default_settings_hooks() {
    SettingsHooks h;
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
    s.task_executor = std::move(init.task_executor);
    s.hooks = std::move(init.hooks);
    s.env = process_env();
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

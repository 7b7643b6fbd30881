#include "app/src/settings/state.hpp"

#include "app/src/desktop_registration.hpp"
#include "app/src/display.hpp"
#include "app/src/logging.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/shell_flags.hpp"
#include "rt/src/text.hpp"

namespace tarnik::app {

SettingsHooks default_settings_hooks() {
    SettingsHooks h;
    h.set_log_level = [](std::string_view name) { app::set_log_level(name); };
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

namespace {

// Stand-in for the launch's profile-folder rule until it is shared.
std::optional<std::filesystem::path> profile_folder_rule(const std::filesystem::path& base,
                                                         const std::optional<std::string>& choice,
                                                         std::uint64_t steam_id) {
    const std::string level = steam_id != 0 ? std::to_string(steam_id) : std::string();
    auto with_level = [&](const std::string& name) {
        return level.empty() ? base / name : base / level / name;
    };
    std::string_view text = choice ? trim_unicode_space(*choice) : std::string_view();
    if (text.empty() || iequals_ascii(text, "Enhanced"))
        return with_level("Default");
    if (text.find("..") != std::string_view::npos)
        return std::nullopt;
    if (text.starts_with("Group:")) {
        std::string name(trim_unicode_space(text.substr(6)));
        for (char& c : name) {
            const auto b = static_cast<unsigned char>(c);
            if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos || b < 32 ||
                b == 127)
                c = '_';
        }
        return name.empty() ? with_level("Default") : with_level(name);
    }
    if (text.starts_with("/"))
        return std::filesystem::path(std::string(text));
    std::string relative(text);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    return base / relative;
}

} // namespace

std::optional<std::filesystem::path> scope_profile_folder(const SettingsState& state) {
    const auto base = state.data_folder / "Profiles";
    if (!state.account)
        return profile_folder_rule(base, std::nullopt, 0);
    return profile_folder_rule(base, state.account->profile_path, state.account->steam_id);
}

} // namespace tarnik::app

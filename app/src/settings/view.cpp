/*
 * Flattens the settings service's state into the one record the Settings screen shows. Most fields
 * are copied from the page values resolved for the current scope, while the account, the folders,
 * the backup space, the region and the navigation labels come from the state itself. Nothing is
 * written back: each call builds a fresh record, and the caller supplies the time.
 */
#include "app/src/settings/view.hpp"

#include "app/src/settings/setting_ids.hpp"
#include "app/src/view/display.hpp"
#include "db/src/server_actions.hpp"

#include <string>

namespace tarnik::app {

namespace {

std::string path_text(const std::filesystem::path& p) {
    return p.string();
}

} // namespace

SettingsView build_settings_view(const SettingsState& state, std::int64_t now_ms) {
    const auto scope = settings_scope(state);
    const auto& st = state.settings;
    // The hook may be unset, so it is tested before the call.
    const std::string level =
        state.hooks.effective_log_level ? state.hooks.effective_log_level(st.app_setting) : "";
    const auto page = db::settings_page_values(db::settings_page_data(st, scope, level));

    SettingsView v;
    // Without an account the record's defaults stand: not present, with empty name and ID.
    if (state.account) {
        v.account_present = true;
        v.account_name = state.account->display_name;
        v.steam_id = std::to_string(state.account->steam_id);
    }
    if (auto folder = scope_profile_folder(state))
        v.profile_folder = path_text(*folder);

    v.fix_choice = page.mod_fix_choice;
    v.launch_when_ready = page.launch_after_mod_fix;
    v.no_splash = page.no_splash;
    v.no_pause = page.no_pause;
    v.no_benchmark = page.no_benchmark;
    v.script_debug = page.script_debug;
    v.force_window = page.force_window;
    v.no_pause_mode = page.no_pause_mode;
    v.resolution_choice = page.resolution_choice;
    v.resolution_choices = page.resolution_list;
    v.extra_args = page.extra_args;

    v.refresh_interval = page.refresh_interval;
    v.refresh_concurrency = page.refresh_concurrency;
    v.double_click = page.double_click;
    v.middle_click = page.middle_click;

    v.mod_check_interval = page.mod_check_interval;
    v.backups_enabled = page.backups_enabled;
    v.auto_clean = page.clean_old_backups;
    v.clean_days = page.backup_days;
    v.backups_folder = path_text(backups_folder(state));
    // The age is set only along with a size, and stays 0 without a measuring time. Measured at
    // 10000 and asked at 12500, it is 2500 / 1000 = 2 whole seconds.
    if (state.backup_space) {
        v.backup_space = format_byte_size(state.backup_space);
        if (state.backup_space_at)
            v.backup_measured_ago_s = (now_ms - *state.backup_space_at) / 1000;
    }

    // One tag feeds both the formats and the list of choices, so the sample and the choices rest
    // on the same system locale.
    const std::string tag = detect_locale_tag(state.env);
    const auto formats = formats_in_force(st.appearance_setting, tag);
    v.region_choices = region_choices(tag);
    v.region_choice = region_choice_of(st.appearance_setting);
    v.clock_24h = formats.clock_24h;
    v.region_sample = region_sample(formats, now_ms);

    // Unset counts as on.
    v.nav_labels = st.appearance_setting.nav_labels.value_or(true);

    v.tnk_file = page.register_tnk_file;
    v.tnk_link = page.register_tnk_protocol;
    v.start_at_login = page.start_with_session;
    v.close_to_tray = page.close_to_tray;

    v.mod_notice = page.mod_update_notices;
    v.overlay_notice = page.overlay;

    v.discord = page.discord_presence;
    v.discord_playing = page.discord_show_playing;
    v.discord_server = page.discord_show_server;

    v.log_level_choice = page.log_level_choice;
    return v;
}

} // namespace tarnik::app

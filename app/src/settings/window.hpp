#pragma once
// The settings service's window side: what the window does with each post
// of the settings service. The bridge implements it on the interface
// thread; the service reaches it only through WindowPosts<SettingsWindow>
// (window_posts.hpp). Every argument is a plain record the closure owns.

#include "app/src/services/window_posts.hpp"
#include "app/src/settings/command.hpp"
#include "ui/bridge/enums/settings_enums.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// Every value the Settings screen shows, resolved for the current scope
// (the active account's, or the global one without an account) with the
// program's defaults filled in: what is applied, not what is stored.
struct SettingsView {
    // Account.
    bool account_present = false;
    std::string account_name;
    std::string steam_id; // decimal; empty without an account
    std::string profile_folder;

    // Launching.
    std::int32_t fix_choice = 0; // 0 Auto, 1 Ask, 2 Skip
    bool launch_when_ready = false;
    bool no_splash = false;
    bool no_pause = false;
    bool no_benchmark = false;
    bool script_debug = false;
    bool force_window = false;
    std::int32_t no_pause_mode = 1;
    std::int32_t resolution_choice = 0; // 1 to 6 a preset, 0 none
    std::vector<std::string> resolution_choices;
    std::string extra_args;

    // Server list.
    std::string refresh_interval;    // seconds
    std::string refresh_concurrency; // servers asked at once
    std::int32_t double_click = 0;   // launch, refresh, update_mods, edit, nothing
    std::int32_t middle_click = 1;

    // Mods & storage.
    std::string mod_check_interval; // minutes
    bool backups_enabled = true;
    bool auto_clean = true;
    std::string clean_days;
    std::string backups_folder;
    std::string backup_space;               // empty before the first measurement
    std::int64_t backup_measured_ago_s = 0; // 0 before the first measurement

    // Region.
    std::vector<std::string> region_choices;
    std::int32_t region_choice = 0; // 0 the system's, 1 en-GB, 2 en-US
    bool clock_24h = true;
    std::string region_sample;

    // Window.
    bool nav_labels = true;

    // Desktop & startup.
    bool tnk_file = false;
    bool tnk_link = false;
    bool start_at_login = false;
    bool close_to_tray = false;

    // In-game overlay and notices.
    bool mod_notice = true;
    bool overlay_notice = true;

    // Discord.
    bool discord = false;
    bool discord_playing = false;
    bool discord_server = false;

    // Diagnostics: 0 Verbose to 5 Critical.
    std::int32_t log_level_choice = 3;

    bool operator==(const SettingsView&) const = default;
};

struct SettingsWindow {
    virtual ~SettingsWindow() = default;
    // Every shown value at once; the rail's labels follow `nav_labels`.
    virtual void settings_view(SettingsView view) = 0;
    // Which of the 42 rows and 11 sections the search shows.
    virtual void search_result(std::vector<bool> rows, std::vector<bool> sections,
                               bool no_match) = 0;
    virtual void group_rows(std::vector<SettingsGroupRow> rows) = 0;
    // A typed number was clamped: the row whose notice shows.
    virtual void clamped_row(ui::ClampedRow row) = 0;
    // The clamp notice's time is up: None, but only while it still shows `row`.
    virtual void clamped_row_expired(ui::ClampedRow row) = 0;
    // "Last change saved {}": the local time "%H:%M".
    virtual void last_saved_time(std::string time) = 0;
    // The main window out of its maximised state, at 1366 × 768.
    virtual void reset_window_layout() = 0;
};

using SettingsPosts = WindowPosts<SettingsWindow>;

} // namespace tarnik::app

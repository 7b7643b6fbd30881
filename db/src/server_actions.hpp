#pragma once
// What a double-click or a middle-click on a saved server does, and the
// values the Settings screen shows for the stored settings, with the
// defaults it shows where nothing is stored. Pure computations: the
// settings service builds the data and the window's thread writes the
// values into the screen.

#include "db/src/settings.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {

// The vocabulary of `double_click` and `middle_click` of `mouse_setting`;
// the number is the one the screen uses.
enum class ServerAction {
    Launch = 0,     // "launch"
    Refresh = 1,    // "refresh"
    UpdateMods = 2, // "update_mods"
    Edit = 3,       // "edit"
    Nothing = 4,    // "nothing"
};

std::string_view to_text(ServerAction v);
// Whole, case-sensitive comparison with the five texts.
std::optional<ServerAction> server_action_from_text(std::string_view text);
// The text to store for a number the screen chose; none (NULL) outside 0 to 4.
std::optional<std::string_view> server_action_text_for_number(std::int64_t number);

// The resolution presets, in the screen's order (choice 1 to 6).
inline constexpr std::array<Resolution, 6> kResolutionPresets{{
    {1280, 720},
    {1366, 768},
    {1600, 900},
    {1920, 1080},
    {2560, 1440},
    {3840, 2160},
}};

// "{width} × {height}", with the multiplication sign U+00D7.
std::string resolution_label(const Resolution& r);
// The six preset labels in order.
std::vector<std::string> resolution_preset_labels();
// The size of the display that shows the main window, or "1920 × 1080" when
// the windowing system could not tell it.
std::string screen_resolution_label(std::optional<Resolution> display);

// 1 to 6 for the preset the resolution equals, 0 for none or unset.
std::uint64_t resolution_choice_of(std::optional<Resolution> in_force);
// The mod-fix behaviour as the screen numbers it: a stored 1 or unset gives
// 0 ("Auto"), a stored 0 gives 1 ("Ask"), a stored 2 gives 2 ("Skip").
std::uint32_t mod_fix_choice_of(std::optional<std::int64_t> behaviour);
// The position of the level among "Verbose", "Debug", "Information",
// "Warning", "Error" and "Critical"; 3 when it is none of them.
std::uint64_t log_level_choice_of(std::string_view effective_level);
// The level really applied and shown: the stored name when the user chose
// it; otherwise "Verbose", "Debug" and "Information" stay and the rest give
// "Warning". No name, or one that isn't exactly one of the six, gives
// "Warning".
std::string effective_log_level(const AppSettings& app);

// The `app_setting` values the Settings page shows, as stored.
struct SettingsPageApp {
    std::optional<std::int64_t> refresh_interval_s;
    std::optional<std::int64_t> mod_check_interval_min;
    std::optional<std::int64_t> refresh_concurrency;
    std::optional<bool> register_tnk_file;
    std::optional<bool> register_tnk_protocol;
    std::optional<bool> start_with_windows;
    std::optional<bool> close_to_tray;
    bool operator==(const SettingsPageApp&) const = default;
};

// The global `mod_backup_setting` values the Settings page shows, as stored.
struct SettingsPageBackup {
    std::optional<std::int64_t> clean_days;
    std::optional<bool> enabled;
    std::optional<bool> auto_clean;
    bool operator==(const SettingsPageBackup&) const = default;
};

// The stored settings the Settings page shows, with the three choices the
// settings service works out. The values it prepares from its own state
// travel beside this record.
struct SettingsPageData {
    PerAccount<LaunchOptionSettings> launch_options;
    SettingsPageApp app;
    PerAccount<ModFixSettings> mod_fix;
    std::optional<std::int64_t> account; // the current Steam account's row
    SettingsPageBackup backup;
    PerAccount<MouseSettings> mouse;
    PerAccount<DiscordAccountSettings> discord;
    PerAccount<AccountNoticeSettings> notices;
    std::uint64_t resolution_choice = 0;
    std::uint32_t mod_fix_choice = 0;
    std::uint64_t log_level_choice = 3;
    bool operator==(const SettingsPageData&) const = default;
};

// Copies what the page shows out of the loaded settings and works out the
// three choices for the current account (none: the global rows only).
SettingsPageData settings_page_data(const Settings& settings, std::optional<std::int64_t> account,
                                    std::string_view effective_log_level);

// The stored part of the Settings screen, resolved for the page's account,
// in the order the screen is filled. An unset switch shows what the launch,
// the list and the start-up apply for it, so the screen never claims a
// switch is on that nothing uses.
struct SettingsPageValues {
    bool no_pause = false;
    std::int32_t no_pause_mode = 1;
    bool no_splash = false;
    bool no_benchmark = false;
    bool force_window = false;
    bool script_debug = false;
    std::int32_t resolution_choice = 0;
    std::vector<std::string> resolution_list;
    std::string extra_args;
    std::int32_t mod_fix_choice = 0;
    bool launch_after_mod_fix = false;
    std::string refresh_interval = "30";
    std::string refresh_concurrency = "10";
    std::int32_t double_click = 0; // a ServerAction number
    std::int32_t middle_click = 1;
    std::string mod_check_interval = "5";
    bool backups_enabled = true;
    bool clean_old_backups = true;
    std::string backup_days = "7";
    bool start_with_session = false;
    bool close_to_tray = false;
    bool mod_update_notices = true;
    bool register_tnk_file = false;
    bool register_tnk_protocol = false;
    bool overlay = true;
    bool discord_presence = false;
    bool discord_show_playing = false;
    bool discord_show_server = false;
    std::int32_t log_level_choice = 0;
    bool operator==(const SettingsPageValues&) const = default;
};

SettingsPageValues settings_page_values(const SettingsPageData& data);

} // namespace tarnik::db

#pragma once
// Typed settings: one column per setting in the settings tables, and the
// record `Settings` that hands every stored setting to the services at once.
//
// Nothing here fills in a default. Every field is optional: absent means the
// column is NULL (not set in that row). Per-account tables keep one row per
// Steam account and one global row (account NULL); a consumer resolves each
// field on its own: the account's value when set, else the global row's,
// else its own default (`PerAccount::resolve`).

#include "db/src/error.hpp"
#include "db/src/sqlite.hpp"

#include <boost/asio/awaitable.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tarnik::db {

class DatabaseService;

// A window or screen size in pixels.
struct Resolution {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const Resolution&) const = default;
};

// `app_setting`, the one global row.
struct AppSettings {
    std::optional<std::int64_t> refresh_interval_s;
    std::optional<std::int64_t> mod_check_interval_min;
    std::optional<std::int64_t> refresh_concurrency;
    std::optional<bool> check_for_updates;
    std::optional<std::string> log_level;
    std::optional<bool> register_tnk_file;
    std::optional<bool> register_tnk_protocol;
    std::optional<bool> first_setup_done;
    std::optional<bool> start_with_windows;
    std::optional<bool> close_to_tray;
    std::optional<std::string> update_track;
    std::optional<bool> tour_done;
    std::optional<bool> tray_note_shown;
    std::optional<std::int64_t> crash_dismissed_at;
    std::optional<bool> funding_notice_shown;
    std::optional<std::int64_t> mod_check_at;
    std::optional<bool> log_level_user_set;
    bool operator==(const AppSettings&) const = default;
};

// `appearance_setting`, the one global row.
struct AppearanceSettings {
    std::optional<std::string> theme_mode;
    std::optional<std::string> accent_name;
    std::optional<std::string> language;
    std::optional<bool> use_system_language;
    std::optional<std::string> locale;
    std::optional<bool> use_system_locale;
    std::optional<bool> clock_24h;
    std::optional<bool> nav_labels;
    bool operator==(const AppearanceSettings&) const = default;
};

// `path_setting`, the one global row.
struct PathSettings {
    std::optional<std::filesystem::path> steam;
    std::optional<std::filesystem::path> dayz;
    std::optional<std::filesystem::path> profiles;
    std::optional<std::filesystem::path> enhanced_profiles;
    bool operator==(const PathSettings&) const = default;
};

// A row of `launch_option_setting`: DayZ's launch switches.
struct LaunchOptionSettings {
    std::optional<bool> no_splash;
    std::optional<bool> no_pause;
    std::optional<std::int64_t> no_pause_mode;
    std::optional<bool> no_benchmark;
    std::optional<bool> script_debug;
    std::optional<bool> force_window;
    // Present only when both width and height are stored; resolved as one.
    std::optional<Resolution> resolution;
    std::optional<std::string> extra_args;
    bool operator==(const LaunchOptionSettings&) const = default;
};

// A row of `mod_fix_setting`.
struct ModFixSettings {
    std::optional<std::int64_t> behaviour; // 0 ask, 1 update automatically, 2 skip
    std::optional<bool> auto_launch;
    bool operator==(const ModFixSettings&) const = default;
};

// A row of `mouse_setting`.
struct MouseSettings {
    std::optional<std::string> double_click;
    std::optional<std::string> middle_click;
    bool operator==(const MouseSettings&) const = default;
};

// A row of `mod_backup_setting`.
struct ModBackupSettings {
    std::optional<bool> enabled;
    std::optional<std::filesystem::path> directory;
    std::optional<bool> auto_clean;
    std::optional<std::int64_t> clean_days;
    bool operator==(const ModBackupSettings&) const = default;
};

// A row of `discord_account_setting`.
struct DiscordAccountSettings {
    std::optional<bool> enabled;
    std::optional<bool> show_server;
    std::optional<bool> show_playing;
    bool operator==(const DiscordAccountSettings&) const = default;
};

// A row of `account_notice_setting`.
struct AccountNoticeSettings {
    std::optional<bool> mod_updates;
    std::optional<bool> overlay;
    bool operator==(const AccountNoticeSettings&) const = default;
};

// The Servers screen's stored choices, a row of `servers_view`.
struct ServersViewChoices {
    std::optional<std::string> sort;
    std::optional<bool> descending;
    std::optional<bool> cards;
    // chip_pve, chip_pvp, chip_zones, chip_weekend, chip_roleplay, chip_wipe
    std::array<std::optional<bool>, 6> chips;
    std::optional<bool> hide_full;
    std::optional<bool> hide_passworded;
    std::optional<std::string> map;
    std::optional<std::string> perspective;
    std::optional<std::int64_t> max_ping;
    std::optional<std::int64_t> group_id;
    std::optional<std::int64_t> selected_server;
    bool operator==(const ServersViewChoices&) const = default;
};

// The Mods screen's stored choices, a row of `mods_view`.
struct ModsViewChoices {
    std::optional<std::string> sort;
    std::optional<bool> descending;
    std::optional<std::int64_t> chip;
    bool operator==(const ModsViewChoices&) const = default;
};

// The rows of one per-account table: the global row (every field absent
// when there is none) and each account's row by its local account id.
template <class R>
struct PerAccount {
    R global;
    std::map<std::int64_t, R> accounts;

    // The value in force for one field: the account's when its row sets it,
    // else the global row's; nothing when neither does (the consumer's
    // default applies then). No account means the global row only.
    template <class T>
    std::optional<T> resolve(std::optional<std::int64_t> account,
                             std::optional<T> R::*field) const {
        if (account) {
            if (auto it = accounts.find(*account); it != accounts.end() && (it->second.*field))
                return it->second.*field;
        }
        return global.*field;
    }

    bool operator==(const PerAccount&) const = default;
};

// A row of `player_setting`.
struct PlayerSetting {
    std::optional<std::string> player_name;
    bool operator==(const PlayerSetting&) const = default;
};

// Every typed setting, read from one snapshot. A plain value that owns its
// texts.
struct Settings {
    std::optional<std::string> trouble; // launch_setting.trouble, as stored
    PerAccount<LaunchOptionSettings> launch_option_setting;
    AppSettings app_setting;
    AppearanceSettings appearance_setting;
    PathSettings path_setting;
    PerAccount<DiscordAccountSettings> discord_account_setting;
    PerAccount<AccountNoticeSettings> account_notice_setting;
    PerAccount<ModFixSettings> mod_fix_setting;
    PerAccount<MouseSettings> mouse_setting;
    PerAccount<ServersViewChoices> servers_view;
    PerAccount<ModsViewChoices> mods_view;
    PerAccount<ModBackupSettings> mod_backup_setting;
    PerAccount<PlayerSetting> player_setting;
    bool operator==(const Settings&) const = default;
};

// Reads every settings table in one read transaction. A value of another
// type than its column's, or text that is not UTF-8, fails the whole load.
boost::asio::awaitable<DbResult<Settings>> load_settings(const DatabaseService& db);

// The statements of load_settings on the request's own connection; throws
// DbException on the first failure.
Settings select_settings(Connection& conn);

} // namespace tarnik::db

#pragma once
// The Servers screen's view choices and the launch and click preferences as
// the list service keeps them, built from the typed settings for the active
// account: an account's value wins when its row sets it, else the global
// row's value applies.

#include "db/src/settings.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// Sort keys as the window numbers them (ui::SortOrder), stored as one byte.
inline constexpr std::uint8_t sort_key(ui::SortOrder order) {
    return static_cast<std::uint8_t>(order);
}
inline constexpr std::uint8_t sort_custom = sort_key(ui::SortOrder::Custom);
inline constexpr std::uint8_t sort_name = sort_key(ui::SortOrder::Name);
inline constexpr std::uint8_t sort_players = sort_key(ui::SortOrder::Players);
inline constexpr std::uint8_t sort_ping = sort_key(ui::SortOrder::Ping);
inline constexpr std::uint8_t sort_last_played = sort_key(ui::SortOrder::LastPlayed);
inline constexpr std::uint8_t sort_hours_played = sort_key(ui::SortOrder::HoursPlayed);
inline constexpr std::uint8_t sort_map = sort_key(ui::SortOrder::Map);
inline constexpr std::uint8_t sort_next_reboot = sort_key(ui::SortOrder::NextReboot);
inline constexpr std::uint8_t sort_key_count = sort_next_reboot + 1;
inline constexpr std::uint8_t no_sort_key = 255;

// Click actions on a row.
enum ClickAction : std::uint8_t {
    click_launch = 0,
    click_refresh = 1,
    click_update_mods = 2,
    click_edit = 3,
    click_nothing = 4,
};

// The chips in order: PvE, PvP, zones, weekend, roleplay, wipe.
inline constexpr std::size_t chip_count = 6;

struct ListView {
    std::optional<std::int64_t> group_filter;
    std::optional<std::string> map_filter;
    bool max_ping_on = false;
    std::uint32_t max_ping = 0;
    bool hide_full = false;
    bool hide_passworded = false;
    std::int32_t perspective = 0; // 0 any, 1 first person, 2 third person
    std::string search;
    std::array<bool, chip_count> chips{};
    bool descending = false;
    bool cards = false;
    std::uint8_t sort = sort_name;
    std::optional<std::int64_t> selected_server;
    bool operator==(const ListView&) const = default;
};

struct LaunchOptions {
    bool no_splash = false;
    bool no_benchmark = false;
    bool script_debug = false;
    bool window = false;
    std::int32_t no_pause_mode = 2; // 0 "-nopause=0", 1 "-nopause=1", 2 no argument
    bool operator==(const LaunchOptions&) const = default;
};

struct LaunchPrefs {
    std::string extra_args;
    bool auto_launch = false;
    std::int32_t mod_fix_choice = 0; // 0, 1 or 2
    LaunchOptions options;
    std::uint8_t double_click = click_launch;
    std::uint8_t middle_click = click_refresh;
    bool operator==(const LaunchPrefs&) const = default;
};

struct DiscordChoices {
    bool enabled = false;
    bool show_server = false;
    bool show_playing = false;
    bool operator==(const DiscordChoices&) const = default;
};

using AccountId = std::optional<std::int64_t>;

// The stored text of a sort key ("custom" ... "next-reboot"); keys out of
// range give "name".
std::string_view sort_key_text(std::uint8_t key);
// The key whose text matches exactly (case counts), or no_sort_key.
std::uint8_t parse_sort_key(std::string_view text);
// The action of a stored click text, or `fallback` when absent or unknown.
std::uint8_t parse_click_action(const std::optional<std::string>& text, std::uint8_t fallback);

std::optional<std::string> effective_view_map(const db::Settings& s, AccountId account);
std::optional<std::string> effective_view_perspective(const db::Settings& s, AccountId account);
// A key 0 to 7, or no_sort_key; an account's unknown text falls back to the
// global row's.
std::uint8_t effective_view_sort(const db::Settings& s, AccountId account);
std::optional<std::int64_t> effective_view_max_ping(const db::Settings& s, AccountId account);
std::optional<std::int64_t> effective_view_group(const db::Settings& s, AccountId account);
std::optional<std::int64_t> effective_view_selected_server(const db::Settings& s,
                                                           AccountId account);
std::optional<std::string> effective_extra_args(const db::Settings& s, AccountId account);
std::optional<std::int64_t> effective_no_pause_mode(const db::Settings& s, AccountId account);
std::optional<std::int64_t> effective_mod_fix_behaviour(const db::Settings& s, AccountId account);
bool effective_discord_enabled(const db::Settings& s, AccountId account);
bool effective_discord_show_server(const db::Settings& s, AccountId account);
bool effective_discord_show_playing(const db::Settings& s, AccountId account);
DiscordChoices effective_discord_choices(const db::Settings& s, AccountId account);

ListView build_list_view(const db::Settings& s, AccountId account);
LaunchPrefs build_launch_prefs(const db::Settings& s, AccountId account);

// The stored row of a view: sort as its text, perspective as "any",
// "first" or "third"; the search text is not stored.
db::ServersViewChoices list_view_row(const ListView& view,
                                     std::optional<std::int64_t> selected_server);

} // namespace tarnik::app

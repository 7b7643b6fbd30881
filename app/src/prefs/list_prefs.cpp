/*
 * Works out the settings that apply to an account and turns them into the plain structs for the
 * server list and for launching. The effective_ functions look up one field each; build_list_view
 * and build_launch_prefs combine such lookups, fill in defaults and check stored values that may
 * be unset or out of range. list_view_row goes the other way and makes a row to store from a view.
 * Everything is computed from the arguments, with no shared state.
 */
#include "app/src/prefs/list_prefs.hpp"

#include "app/src/view/server_view_rules.hpp"

#include <limits>

namespace tarnik::app {

namespace {

// The position is the sort key's number, so the order must follow the key constants. These texts
// are also what list_view_row stores: renaming one makes rows saved with the old text unreadable
// to parse_sort_key.
constexpr std::string_view sort_texts[sort_key_count] = {
    "custom", "name", "players", "ping", "last-played", "hours-played", "map", "next-reboot",
};

// The position is the click action's number, as with the sort texts.
constexpr std::string_view click_texts[] = {"launch", "refresh", "update_mods", "edit", "nothing"};

// Lets the calls below name just the field; the row and value types are deduced from the member
// pointer. The result is unset when no choice applies, and each caller picks its own default.
template <class R, class T>
std::optional<T> resolve(const db::PerAccount<R>& table, AccountId account,
                         std::optional<T> R::*field) {
    return table.resolve(account, field);
}

} // namespace

// A number outside the table is written as the name sort instead of reading past the end.
std::string_view sort_key_text(std::uint8_t key) {
    return key < sort_key_count ? sort_texts[key] : sort_texts[sort_name];
}

// The match is exact, including case. An unknown text gives no_sort_key, so that callers can tell
// it from a real choice.
std::uint8_t parse_sort_key(std::string_view text) {
    for (std::uint8_t k = 0; k < sort_key_count; ++k)
        if (sort_texts[k] == text)
            return k;
    return no_sort_key;
}

// An unset choice and an unknown text both give the fallback, which differs by button:
// build_launch_prefs passes launch for the double click and refresh for the middle one.
std::uint8_t parse_click_action(const std::optional<std::string>& text, std::uint8_t fallback) {
    if (!text)
        return fallback;
    for (std::uint8_t a = 0; a < std::size(click_texts); ++a)
        if (click_texts[a] == *text)
            return a;
    return fallback;
}

std::optional<std::string> effective_view_map(const db::Settings& s, AccountId account) {
    return resolve(s.servers_view, account, &db::ServersViewChoices::map);
}

std::optional<std::string> effective_view_perspective(const db::Settings& s, AccountId account) {
    return resolve(s.servers_view, account, &db::ServersViewChoices::perspective);
}

// Done by hand because an account's text that can't be parsed should fall through to the global
// sort, where a plain resolve would stop at it. With "foo" for the account and "ping" globally,
// the result is 3, the position of "ping". It is no_sort_key when neither gives a known sort.
std::uint8_t effective_view_sort(const db::Settings& s, AccountId account) {
    if (account) {
        auto it = s.servers_view.accounts.find(*account);
        if (it != s.servers_view.accounts.end() && it->second.sort) {
            if (auto k = parse_sort_key(*it->second.sort); k != no_sort_key)
                return k;
        }
    }
    const auto& global = s.servers_view.global.sort;
    return global ? parse_sort_key(*global) : no_sort_key;
}

std::optional<std::int64_t> effective_view_max_ping(const db::Settings& s, AccountId account) {
    return resolve(s.servers_view, account, &db::ServersViewChoices::max_ping);
}

std::optional<std::int64_t> effective_view_group(const db::Settings& s, AccountId account) {
    return resolve(s.servers_view, account, &db::ServersViewChoices::group_id);
}

// The stored id is passed on as it is, without a check that the server still exists.
std::optional<std::int64_t> effective_view_selected_server(const db::Settings& s,
                                                           AccountId account) {
    return resolve(s.servers_view, account, &db::ServersViewChoices::selected_server);
}

std::optional<std::string> effective_extra_args(const db::Settings& s, AccountId account) {
    return resolve(s.launch_option_setting, account, &db::LaunchOptionSettings::extra_args);
}

// The stored number, whether or not no_pause is on; build_launch_prefs combines the two.
std::optional<std::int64_t> effective_no_pause_mode(const db::Settings& s, AccountId account) {
    return resolve(s.launch_option_setting, account, &db::LaunchOptionSettings::no_pause_mode);
}

// The stored number, which isn't the one in LaunchPrefs: build_launch_prefs maps it to
// mod_fix_choice.
std::optional<std::int64_t> effective_mod_fix_behaviour(const db::Settings& s, AccountId account) {
    return resolve(s.mod_fix_setting, account, &db::ModFixSettings::behaviour);
}

bool effective_discord_enabled(const db::Settings& s, AccountId account) {
    return resolve(s.discord_account_setting, account, &db::DiscordAccountSettings::enabled)
        .value_or(false);
}

bool effective_discord_show_server(const db::Settings& s, AccountId account) {
    return resolve(s.discord_account_setting, account, &db::DiscordAccountSettings::show_server)
        .value_or(false);
}

bool effective_discord_show_playing(const db::Settings& s, AccountId account) {
    return resolve(s.discord_account_setting, account, &db::DiscordAccountSettings::show_playing)
        .value_or(false);
}

// The flags are looked up separately. Turning enabled off doesn't clear the other two in the
// result.
DiscordChoices effective_discord_choices(const db::Settings& s, AccountId account) {
    return {effective_discord_enabled(s, account), effective_discord_show_server(s, account),
            effective_discord_show_playing(s, account)};
}

ListView build_list_view(const db::Settings& s, AccountId account) {
    const auto& table = s.servers_view;
    ListView v;
    v.group_filter = effective_view_group(s, account);
    v.map_filter = effective_view_map(s, account);
    // The filter is on only for 1 up to the largest uint32, so the cast can't cut the number. A
    // stored 0 or negative value leaves the filter off.
    if (auto ping = effective_view_max_ping(s, account);
        ping && *ping >= 1 && *ping <= std::numeric_limits<std::uint32_t>::max()) {
        v.max_ping_on = true;
        v.max_ping = static_cast<std::uint32_t>(*ping);
    }
    v.hide_full = resolve(table, account, &db::ServersViewChoices::hide_full).value_or(false);
    v.hide_passworded =
        resolve(table, account, &db::ServersViewChoices::hide_passworded).value_or(false);
    auto perspective = effective_view_perspective(s, account);
    // Unset, "any" and unknown texts all give 0. The numbers must match those list_view_row turns
    // back into texts.
    v.perspective = perspective == "first" ? 1 : perspective == "third" ? 2 : 0;
    for (std::size_t i = 0; i < chip_count; ++i)
        v.chips[i] = effective_chip(table, account, i);
    v.descending = resolve(table, account, &db::ServersViewChoices::descending).value_or(false);
    v.cards = resolve(table, account, &db::ServersViewChoices::cards).value_or(false);
    auto sort = effective_view_sort(s, account);
    // The list needs a real sort key, so having no usable choice becomes the name sort here.
    v.sort = sort == no_sort_key ? std::uint8_t{sort_name} : sort;
    v.selected_server = effective_view_selected_server(s, account);
    return v;
}

LaunchPrefs build_launch_prefs(const db::Settings& s, AccountId account) {
    const auto& opts = s.launch_option_setting;
    auto flag = [&](std::optional<bool> db::LaunchOptionSettings::*field) {
        return resolve(opts, account, field).value_or(false);
    };
    LaunchPrefs p;
    p.extra_args = effective_extra_args(s, account).value_or("");
    p.auto_launch =
        resolve(s.mod_fix_setting, account, &db::ModFixSettings::auto_launch).value_or(false);
    auto behaviour = effective_mod_fix_behaviour(s, account);
    // Stored 0 becomes 1, stored 2 stays 2, and everything else, unset included, becomes 0. An
    // unset optional never equals a number, so it needs no test of its own.
    p.mod_fix_choice = behaviour == 0 ? 1 : behaviour == 2 ? 2 : 0;
    p.options.no_splash = flag(&db::LaunchOptionSettings::no_splash);
    p.options.no_benchmark = flag(&db::LaunchOptionSettings::no_benchmark);
    p.options.script_debug = flag(&db::LaunchOptionSettings::script_debug);
    p.options.window = flag(&db::LaunchOptionSettings::force_window);
    // Folds two settings into one mode. With the flag off the mode is 2, whatever number is
    // stored; with it on, a stored 0 gives 0, and any other number or none gives 1.
    if (!flag(&db::LaunchOptionSettings::no_pause))
        p.options.no_pause_mode = 2;
    else
        p.options.no_pause_mode = effective_no_pause_mode(s, account) == 0 ? 0 : 1;
    p.double_click = parse_click_action(
        resolve(s.mouse_setting, account, &db::MouseSettings::double_click), click_launch);
    p.middle_click = parse_click_action(
        resolve(s.mouse_setting, account, &db::MouseSettings::middle_click), click_refresh);
    return p;
}

// The selected server comes from the parameter; view.selected_server isn't read. Sort, perspective
// and the plain flags are written even at their defaults, so they are stored as choices of their
// own.
db::ServersViewChoices list_view_row(const ListView& view,
                                     std::optional<std::int64_t> selected_server) {
    db::ServersViewChoices row;
    row.sort = std::string(sort_key_text(view.sort));
    row.descending = view.descending;
    row.cards = view.cards;
    for (std::size_t i = 0; i < chip_count; ++i)
        row.chips[i] = view.chips[i];
    row.hide_full = view.hide_full;
    row.hide_passworded = view.hide_passworded;
    row.map = view.map_filter;
    // Writes "any" instead of leaving the field unset, since an unset field would let the global
    // row's perspective apply when an account's row is read back.
    row.perspective = view.perspective == 1 ? "first" : view.perspective == 2 ? "third" : "any";
    // With the filter off the field stays unset, even if the view still holds a number.
    if (view.max_ping_on)
        row.max_ping = view.max_ping;
    row.group_id = view.group_filter;
    row.selected_server = selected_server;
    return row;
}

} // namespace tarnik::app

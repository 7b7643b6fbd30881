/*
 * Turns stored settings into what the Settings screen displays, in two steps. settings_page_data
 * copies the values as stored, gaps included, and works out three choice numbers for one account.
 * settings_page_values then resolves the per-account values for that same account and puts a
 * default where nothing is stored. The small functions before them translate between stored texts
 * or numbers and the positions the screen uses. No state is kept between calls.
 */
#include "db/src/server_actions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace tarnik::db {

namespace {

// Indexed by the ServerAction number, so the order must match the enum: a new member needs its
// text at the same position.
constexpr std::array<std::string_view, 5> kActionTexts{"launch", "refresh", "update_mods", "edit",
                                                       "nothing"};
// The index is the number the screen gets. log_level_choice_of falls back to a literal 3, the
// position of "Warning", so a reordering here has to change that number too.
constexpr std::array<std::string_view, 6> kLogLevels{"Verbose", "Debug", "Information",
                                                     "Warning", "Error", "Critical"};

// A value the screen holds as a signed 32-bit number; one outside that range
// shows the default instead.
template <class T>
std::int32_t as_screen_int(T v, std::int32_t fallback) {
    // For an unsigned T the negative limit would convert to a huge positive number, and even a
    // choice of 5 would count as below it and give the fallback.
    if constexpr (std::is_signed_v<T>) {
        if (v < std::numeric_limits<std::int32_t>::min())
            return fallback;
    }
    // Tested before the cast, so 2147483648 gives the fallback instead of wrapping to a negative
    // number.
    if (v > static_cast<T>(std::numeric_limits<std::int32_t>::max()))
        return fallback;
    return static_cast<std::int32_t>(v);
}

// Only an absent value takes the fallback; a stored 0 is shown as "0".
std::string decimal_or(std::optional<std::int64_t> v, std::string_view fallback) {
    return v ? std::to_string(*v) : std::string(fallback);
}

// A missing text and an unknown one both end as nullopt and take the fallback: "edit" gives 3,
// while "Edit" gives the fallback number.
std::int32_t action_number(std::optional<std::string> text, ServerAction fallback) {
    auto a = text ? server_action_from_text(*text) : std::nullopt;
    return static_cast<std::int32_t>(a.value_or(fallback));
}

} // namespace

// Has no range check, so the value must be one of the five members. Numbers that come from the
// screen go through server_action_text_for_number instead.
std::string_view to_text(ServerAction v) {
    return kActionTexts[static_cast<std::size_t>(v)];
}

std::optional<ServerAction> server_action_from_text(std::string_view text) {
    for (std::size_t i = 0; i < kActionTexts.size(); ++i)
        if (kActionTexts[i] == text)
            return static_cast<ServerAction>(i);
    return std::nullopt;
}

std::optional<std::string_view> server_action_text_for_number(std::int64_t number) {
    // The sign is tested before the conversion to an index, where -1 would become a huge number.
    if (number < 0 || number >= static_cast<std::int64_t>(kActionTexts.size()))
        return std::nullopt;
    return kActionTexts[static_cast<std::size_t>(number)];
}

std::string resolution_label(const Resolution& r) {
    return fmt::format("{} \u00d7 {}", r.width, r.height);
}

std::vector<std::string> resolution_preset_labels() {
    std::vector<std::string> out;
    for (const auto& p : kResolutionPresets)
        out.push_back(resolution_label(p));
    return out;
}

std::string screen_resolution_label(std::optional<Resolution> display) {
    return resolution_label(display.value_or(Resolution{1920, 1080}));
}

std::uint64_t resolution_choice_of(std::optional<Resolution> in_force) {
    if (!in_force)
        return 0;
    // Choices start at 1 because 0 means no preset: 1920 by 1080 sits at index 3 and gives 4,
    // while a stored 1920 by 1200 gives 0, just as an unset one does.
    for (std::size_t i = 0; i < kResolutionPresets.size(); ++i)
        if (kResolutionPresets[i] == *in_force)
            return i + 1;
    return 0;
}

std::uint32_t mod_fix_choice_of(std::optional<std::int64_t> behaviour) {
    // An empty optional never equals a number, so an unset behaviour falls through to 0 without a
    // test of its own. A stored number other than 0 or 2 ends there too.
    if (behaviour == 0)
        return 1;
    if (behaviour == 2)
        return 2;
    return 0;
}

std::uint64_t log_level_choice_of(std::string_view effective_level) {
    for (std::size_t i = 0; i < kLogLevels.size(); ++i)
        if (kLogLevels[i] == effective_level)
            return i;
    return 3;
}

std::string effective_log_level(const AppSettings& app) {
    const auto& name = app.log_level;
    // Settles the absent name first, which lets the lines below dereference it freely.
    if (!name || std::find(kLogLevels.begin(), kLogLevels.end(), *name) == kLogLevels.end())
        return "Warning";
    // An unset flag counts as not chosen by the user. A stored "Error" therefore stays "Error"
    // only with the flag true; otherwise it ends as "Warning".
    if (app.log_level_user_set.value_or(false))
        return *name;
    if (*name == "Verbose" || *name == "Debug" || *name == "Information")
        return *name;
    return "Warning";
}

SettingsPageData settings_page_data(const Settings& settings, std::optional<std::int64_t> account,
                                    std::string_view effective_log_level) {
    SettingsPageData d;
    d.launch_options = settings.launch_option_setting;
    const auto& app = settings.app_setting;
    d.app =
        SettingsPageApp{app.refresh_interval_s, app.mod_check_interval_min, app.refresh_concurrency,
                        app.register_tnk_file,  app.register_tnk_protocol,  app.start_with_windows,
                        app.close_to_tray};
    d.mod_fix = settings.mod_fix_setting;
    d.account = account;
    const auto& backup = settings.mod_backup_setting.global;
    d.backup = SettingsPageBackup{backup.clean_days, backup.enabled, backup.auto_clean};
    d.mouse = settings.mouse_setting;
    d.discord = settings.discord_account_setting;
    d.notices = settings.account_notice_setting;
    // The choices are resolved here for the given account, so a copy of this record with another
    // account would need them worked out again.
    d.resolution_choice = resolution_choice_of(
        settings.launch_option_setting.resolve(account, &LaunchOptionSettings::resolution));
    d.mod_fix_choice =
        mod_fix_choice_of(settings.mod_fix_setting.resolve(account, &ModFixSettings::behaviour));
    // The parameter hides the function of the same name in this body, so the caller has to pass
    // the finished level.
    d.log_level_choice = log_level_choice_of(effective_log_level);
    return d;
}

SettingsPageValues settings_page_values(const SettingsPageData& d) {
    const auto account = d.account;
    const auto& lo = d.launch_options;
    SettingsPageValues v;
    v.no_pause = lo.resolve(account, &LaunchOptionSettings::no_pause).value_or(false);
    // The two 1s cover different cases: the inner one an unset mode, the outer one a stored mode
    // that does not fit 32 bits.
    v.no_pause_mode =
        as_screen_int(lo.resolve(account, &LaunchOptionSettings::no_pause_mode).value_or(1), 1);
    v.no_splash = lo.resolve(account, &LaunchOptionSettings::no_splash).value_or(false);
    v.no_benchmark = lo.resolve(account, &LaunchOptionSettings::no_benchmark).value_or(false);
    v.force_window = lo.resolve(account, &LaunchOptionSettings::force_window).value_or(false);
    v.script_debug = lo.resolve(account, &LaunchOptionSettings::script_debug).value_or(false);
    v.resolution_choice = as_screen_int(d.resolution_choice, 0);
    v.resolution_list = resolution_preset_labels();
    v.extra_args = lo.resolve(account, &LaunchOptionSettings::extra_args).value_or("");
    v.mod_fix_choice = as_screen_int(d.mod_fix_choice, 0);
    v.launch_after_mod_fix =
        d.mod_fix.resolve(account, &ModFixSettings::auto_launch).value_or(false);
    // Numbers for text fields travel as decimal text and are not range-checked here.
    v.refresh_interval = decimal_or(d.app.refresh_interval_s, "30");
    v.refresh_concurrency = decimal_or(d.app.refresh_concurrency, "10");
    v.double_click =
        action_number(d.mouse.resolve(account, &MouseSettings::double_click), ServerAction::Launch);
    v.middle_click = action_number(d.mouse.resolve(account, &MouseSettings::middle_click),
                                   ServerAction::Refresh);
    v.mod_check_interval = decimal_or(d.app.mod_check_interval_min, "5");
    v.backups_enabled = d.backup.enabled.value_or(true);
    v.clean_old_backups = d.backup.auto_clean.value_or(true);
    v.backup_days = decimal_or(d.backup.clean_days, "7");
    v.start_with_session = d.app.start_with_windows.value_or(false);
    v.close_to_tray = d.app.close_to_tray.value_or(false);
    v.mod_update_notices =
        d.notices.resolve(account, &AccountNoticeSettings::mod_updates).value_or(true);
    v.register_tnk_file = d.app.register_tnk_file.value_or(false);
    v.register_tnk_protocol = d.app.register_tnk_protocol.value_or(false);
    v.overlay = d.notices.resolve(account, &AccountNoticeSettings::overlay).value_or(true);
    v.discord_presence =
        d.discord.resolve(account, &DiscordAccountSettings::enabled).value_or(false);
    v.discord_show_playing =
        d.discord.resolve(account, &DiscordAccountSettings::show_playing).value_or(false);
    v.discord_show_server =
        d.discord.resolve(account, &DiscordAccountSettings::show_server).value_or(false);
    v.log_level_choice = as_screen_int(d.log_level_choice, 0);
    return v;
}

} // namespace tarnik::db

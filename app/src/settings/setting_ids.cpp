/*
 * Turns what the settings screen sends, an id with a switch value, a list index or a typed number,
 * into typed database changes, and applies such changes to the settings held in memory. Three
 * constant tables pair each id with a builder function and the effect that goes with it, and the
 * lookups hand out pointers into them. The builders touch no settings: they return changes, which
 * apply_change then writes into the right group and field. Ids are found by position, so the
 * tables must keep the order of their enums, which is checked at compile time.
 */
#include "app/src/settings/setting_ids.hpp"

#include "db/src/server_actions.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace tarnik::app {

namespace s = db::setting;

namespace {

// Each setting type gives its own instance with the same signature, so a table row can hold it as
// a plain function pointer and no switch over the ids is needed.
template <class C>
db::SettingChange flag(bool value) {
    return C{value};
}

// The value goes in as given: no range is checked here, so a caller must bring it into range
// first.
template <class C>
db::SettingChange number(std::int64_t value) {
    return C{value};
}

// Makes a negative index count as the first row. There is no upper bound, so each caller has to
// deal with an index past the end of its own list.
std::int32_t not_negative(std::int32_t index) {
    return index < 0 ? 0 : index;
}

std::vector<db::SettingChange> fix_choice(std::int32_t index) {
    // The screen lists Auto, Ask, Skip; the store keeps 1, 0, 2.
    const std::int32_t i = not_negative(index);
    // Rows 0, 1, 2 become 1, 0, 2. Any other index also ends as 1, so both -3 and 7 are stored as
    // Auto.
    const std::int64_t stored = i == 1 ? 0 : i == 2 ? 2 : 1;
    return {s::ModFixBehaviour{stored}};
}

// One choice makes two changes: the level itself and the mark that the user has set it.
std::vector<db::SettingChange> log_level_choice(std::int32_t index) {
    const std::int32_t i = not_negative(index);
    std::optional<std::string> name;
    // An index past the last name leaves `name` empty, so the level is cleared while the mark is
    // still set to true.
    if (i < static_cast<std::int32_t>(std::size(log_level_names)))
        name = std::string(log_level_names[i]);
    return {s::LogLevelUserSet{true}, s::LogLevel{std::move(name)}};
}

std::vector<db::SettingChange> no_pause_mode_choice(std::int32_t index) {
    return {s::NoPauseMode{std::int64_t{index}}};
}

// The three changes belong together. Index 0 gives en-GB with the system locale on, 1 gives en-GB
// with it off, 2 gives en-US with it off, and anything higher clears the locale with it off.
std::vector<db::SettingChange> locale_choice(std::int32_t index) {
    const std::int32_t i = not_negative(index);
    std::optional<std::string> locale;
    if (i <= 1)
        locale = "en-GB";
    else if (i == 2)
        locale = "en-US";
    // The clock goes back to unset so that it follows the chosen format.
    return {s::Locale{std::move(locale)}, s::Clock24h{std::nullopt}, s::UseSystemLocale{i == 0}};
}

// Row 0 stands for no preset, so the presets start at row 1 and index 1 picks element 0.
std::vector<db::SettingChange> resolution_choice(std::int32_t index) {
    const std::int32_t i = not_negative(index);
    std::optional<db::Resolution> r;
    // The upper bound is inclusive because of that shift: the last valid index equals the number
    // of presets. Outside the range `r` stays empty, and the change clears the stored resolution.
    if (i >= 1 && i <= static_cast<std::int32_t>(db::kResolutionPresets.size()))
        r = db::kResolutionPresets[static_cast<std::size_t>(i - 1)];
    return {s::LaunchResolution{r}};
}

// A number the lookup has no text for gives an empty value, which clears the click setting instead
// of keeping the old action.
std::optional<std::string> click_action(std::int32_t index) {
    if (auto text = db::server_action_text_for_number(not_negative(index)))
        return std::string(*text);
    return std::nullopt;
}

std::vector<db::SettingChange> double_click_choice(std::int32_t index) {
    return {s::DoubleClick{click_action(index)}};
}

std::vector<db::SettingChange> middle_click_choice(std::int32_t index) {
    return {s::MiddleClick{click_action(index)}};
}

using E = SettingEffect;
using FlagId = ui::FlagSetting;
using ChoiceId = ui::ChoiceSetting;
using TextId = ui::TextSetting;

// The effect in the last column is only carried along as data; nothing here runs it. A new flag
// needs its row at the place its enum value has, not at the end of a group that looks related.
constexpr std::array<FlagEntry, ui::flag_setting_count> flags = {{
    {FlagId::NoSplash, flag<s::NoSplash>, E::None},
    {FlagId::NoPause, flag<s::NoPause>, E::None},
    {FlagId::NoBenchmark, flag<s::NoBenchmark>, E::None},
    {FlagId::ScriptDebug, flag<s::ScriptDebug>, E::None},
    {FlagId::StartInWindow, flag<s::ForceWindow>, E::None},
    {FlagId::LaunchWhenReady, flag<s::ModFixAutoLaunch>, E::None},
    {FlagId::TnkFile, flag<s::RegisterTnkFile>, E::Registration},
    {FlagId::TnkLink, flag<s::RegisterTnkProtocol>, E::Registration},
    {FlagId::StartAtLogin, flag<s::StartWithWindows>, E::StartAtLogin},
    {FlagId::CloseToTray, flag<s::CloseToTray>, E::CloseToTray},
    {FlagId::Clock24h, flag<s::Clock24h>, E::None},
    {FlagId::NavLabels, flag<s::NavLabels>, E::None},
    {FlagId::KeepBackups, flag<s::ModBackupEnabled>, E::ModBackups},
    {FlagId::AutoClean, flag<s::ModBackupAutoClean>, E::ModBackups},
    {FlagId::ModNotice, flag<s::NoticeModUpdates>, E::None},
    {FlagId::Overlay, flag<s::NoticeOverlay>, E::None},
    {FlagId::Discord, flag<s::DiscordEnabled>, E::None},
    {FlagId::DiscordPlaying, flag<s::DiscordShowPlaying>, E::None},
    {FlagId::DiscordServer, flag<s::DiscordShowServer>, E::None},
}};

// These builders return a list because one choice may write several settings, as the log level
// (two) and the region (three) do.
constexpr std::array<ChoiceEntry, ui::choice_setting_count> choices = {{
    {ChoiceId::ModFix, fix_choice, E::None},
    {ChoiceId::LogLevel, log_level_choice, E::LogLevel},
    {ChoiceId::NoPauseMode, no_pause_mode_choice, E::None},
    {ChoiceId::Region, locale_choice, E::None},
    {ChoiceId::Resolution, resolution_choice, E::None},
    {ChoiceId::DoubleClick, double_click_choice, E::None},
    {ChoiceId::MiddleClick, middle_click_choice, E::None},
}};

// The ids come from the text setting enum, but the table covers only its numeric ones. Since the
// position must equal the id, the numeric values have to stay first in that enum.
constexpr std::array<NumberEntry, ui::number_setting_count> numbers = {{
    {TextId::RefreshEvery, 30, 86400, ui::ClampedRow::RefreshEvery, number<s::RefreshIntervalS>,
     E::RefreshInterval},
    {TextId::ServersAsked, 1, 50, ui::ClampedRow::ServersAsked, number<s::RefreshConcurrency>,
     E::RefreshAtOnce},
    {TextId::ModCheck, 1, 1440, ui::ClampedRow::ModCheck, number<s::ModCheckIntervalMin>,
     E::ModCheckInterval},
    {TextId::CleanDays, 1, 365, ui::ClampedRow::CleanDays, number<s::ModBackupCleanDays>,
     E::ModBackups},
}};

// Each table holds every value of its enum, in the enum's order, so that the
// value finds its entry by itself and no value lacks one: a table sized by
// its enum's list but short of an entry ends in blank entries, whose id 0
// is out of place.
template <class Entry, std::size_t N>
constexpr bool in_enum_order(const std::array<Entry, N>& table) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].id) != i)
            return false;
    // An empty table would pass the loop without a single check, so it is refused here.
    return N > 0;
}
// A misplaced row stops the build, which is why the lookup can index by id without comparing ids
// at run time.
static_assert(in_enum_order(flags), "a flag setting without its entry, or out of order");
static_assert(in_enum_order(choices), "a choice setting without its entry, or out of order");
static_assert(in_enum_order(numbers), "a number setting without its entry, or out of order");

// The pointer refers to a table that lives as long as the program, so callers may keep it. It is
// null for an id outside the table.
template <class Entry, std::size_t N, class Id>
const Entry* entry_of(const std::array<Entry, N>& table, Id id) {
    // The signed cast lets a negative id be caught before it turns into a huge unsigned index.
    const auto i = static_cast<std::int32_t>(id);
    return i >= 0 && static_cast<std::size_t>(i) < N ? &table[static_cast<std::size_t>(i)]
                                                     : nullptr;
}

// The group of `scope` in a per-account table; see apply_change.
template <class R>
R& group_of(db::PerAccount<R>& table, std::optional<std::int64_t> scope) {
    if (!scope)
        return table.global;
    // The first change for an account copies the whole global group, then the one field is changed
    // in the copy. Say no_splash is on globally and account 7 sets no_pause: its group now holds
    // both, and turning no_splash off globally later leaves it on for account 7. An account that
    // already has a group keeps it, as try_emplace does not overwrite.
    return table.accounts.try_emplace(*scope, table.global).first->second;
}

// An empty value resets the field to unset; it does not mean "leave as it was". The region choice
// relies on this to clear the clock setting. The explicit conversion allows the field and the
// change to have different types.
template <class Field, class Value>
void assign(std::optional<Field>& field, const std::optional<Value>& value) {
    if (value)
        field = Field(*value);
    else
        field.reset();
}

} // namespace

const FlagEntry* flag_entry(ui::FlagSetting id) {
    return entry_of(flags, id);
}

const ChoiceEntry* choice_entry(ui::ChoiceSetting id) {
    return entry_of(choices, id);
}

// Gives null for a text setting that is not a number, so callers must test the result before using
// it.
const NumberEntry* number_entry(ui::TextSetting id) {
    return entry_of(numbers, id);
}

// Accepts a whole decimal number with an optional sign and space around it: " +5 " gives 5 and
// "-3" gives -3. Empty text, a lone sign, "12a" and a number too large for 64 bits give no value.
// The limits of the setting are not applied here.
std::optional<std::int64_t> parse_setting_number(std::string_view text) {
    auto t = trim_unicode_space(text);
    const bool plus = !t.empty() && t.front() == '+';
    if (plus)
        t.remove_prefix(1);
    // from_chars takes a "-" but no "+"; either sign must be followed by a digit.
    const std::size_t first_digit = !plus && !t.empty() && t.front() == '-' ? 1 : 0;
    // The size test comes first so that the index stays inside the text. After a removed plus,
    // `first_digit` is 0, so "+-3" fails here on its minus instead of being read as -3.
    if (t.size() <= first_digit || t[first_digit] < '0' || t[first_digit] > '9')
        return std::nullopt;
    std::int64_t value = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, value);
    // from_chars stops without an error at the first character it can't use, so `ptr` must be
    // compared with the end to refuse trailing text.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Expects text that is already trimmed and does not trim it again. The limit counts bytes, so
// characters outside ASCII use up more of it. Empty text passes.
bool extra_args_acceptable(std::string_view trimmed) {
    // The length 3 is needed: without it the view would end at the NUL in the literal, and a NUL
    // in the arguments would go unnoticed.
    return trimmed.size() <= extra_args_max_bytes &&
           trimmed.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

// Changes only the settings passed in; it stores nothing. Without a scope a per-account setting
// goes to the global group, with one to that account's group. The app, appearance and mod backup
// settings ignore the scope.
void apply_change(db::Settings& st, std::optional<std::int64_t> scope,
                  const db::SettingChange& change) {
    change.visit([&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        // This is the whole table, not a group. The group is looked up inside the branches because
        // the lookup may create one: done here, even a theme change would give the account its own
        // copy of the launch options.
        auto& launch = st.launch_option_setting;
        auto& app = st.app_setting;
        auto& look = st.appearance_setting;
        // Backups always use the global group, whichever account is in scope.
        auto& backup = st.mod_backup_setting.global;
        // The branch is picked at compile time from the type of the change. A new setting type
        // without a branch reaches the last `else`, whose assertion depends on `C` and so fails
        // only for that type and stops the build.
        if constexpr (std::is_same_v<C, s::NoSplash>)
            assign(group_of(launch, scope).no_splash, c.value);
        else if constexpr (std::is_same_v<C, s::NoPause>)
            assign(group_of(launch, scope).no_pause, c.value);
        else if constexpr (std::is_same_v<C, s::NoPauseMode>)
            assign(group_of(launch, scope).no_pause_mode, c.value);
        else if constexpr (std::is_same_v<C, s::NoBenchmark>)
            assign(group_of(launch, scope).no_benchmark, c.value);
        else if constexpr (std::is_same_v<C, s::ScriptDebug>)
            assign(group_of(launch, scope).script_debug, c.value);
        else if constexpr (std::is_same_v<C, s::ForceWindow>)
            assign(group_of(launch, scope).force_window, c.value);
        else if constexpr (std::is_same_v<C, s::LaunchResolution>)
            assign(group_of(launch, scope).resolution, c.value);
        else if constexpr (std::is_same_v<C, s::ExtraArgs>)
            assign(group_of(launch, scope).extra_args, c.value);
        else if constexpr (std::is_same_v<C, s::ModFixBehaviour>)
            assign(group_of(st.mod_fix_setting, scope).behaviour, c.value);
        else if constexpr (std::is_same_v<C, s::ModFixAutoLaunch>)
            assign(group_of(st.mod_fix_setting, scope).auto_launch, c.value);
        else if constexpr (std::is_same_v<C, s::DoubleClick>)
            assign(group_of(st.mouse_setting, scope).double_click, c.value);
        else if constexpr (std::is_same_v<C, s::MiddleClick>)
            assign(group_of(st.mouse_setting, scope).middle_click, c.value);
        else if constexpr (std::is_same_v<C, s::RefreshIntervalS>)
            assign(app.refresh_interval_s, c.value);
        else if constexpr (std::is_same_v<C, s::RefreshConcurrency>)
            assign(app.refresh_concurrency, c.value);
        else if constexpr (std::is_same_v<C, s::ModCheckIntervalMin>)
            assign(app.mod_check_interval_min, c.value);
        else if constexpr (std::is_same_v<C, s::LogLevel>)
            assign(app.log_level, c.value);
        else if constexpr (std::is_same_v<C, s::LogLevelUserSet>)
            assign(app.log_level_user_set, c.value);
        else if constexpr (std::is_same_v<C, s::RegisterTnkFile>)
            assign(app.register_tnk_file, c.value);
        else if constexpr (std::is_same_v<C, s::RegisterTnkProtocol>)
            assign(app.register_tnk_protocol, c.value);
        else if constexpr (std::is_same_v<C, s::StartWithWindows>)
            assign(app.start_with_windows, c.value);
        else if constexpr (std::is_same_v<C, s::CloseToTray>)
            assign(app.close_to_tray, c.value);
        else if constexpr (std::is_same_v<C, s::CheckForUpdates>)
            assign(app.check_for_updates, c.value);
        else if constexpr (std::is_same_v<C, s::UpdateTrack>)
            assign(app.update_track, c.value);
        else if constexpr (std::is_same_v<C, s::FirstSetupDone>)
            assign(app.first_setup_done, c.value);
        else if constexpr (std::is_same_v<C, s::TourDone>)
            assign(app.tour_done, c.value);
        else if constexpr (std::is_same_v<C, s::TrayNoteShown>)
            assign(app.tray_note_shown, c.value);
        else if constexpr (std::is_same_v<C, s::CrashDismissedAt>)
            assign(app.crash_dismissed_at, c.value);
        else if constexpr (std::is_same_v<C, s::FundingNoticeShown>)
            assign(app.funding_notice_shown, c.value);
        else if constexpr (std::is_same_v<C, s::ModCheckAt>)
            assign(app.mod_check_at, c.value);
        else if constexpr (std::is_same_v<C, s::ThemeMode>)
            assign(look.theme_mode, c.value);
        else if constexpr (std::is_same_v<C, s::AccentName>)
            assign(look.accent_name, c.value);
        else if constexpr (std::is_same_v<C, s::Language>)
            assign(look.language, c.value);
        else if constexpr (std::is_same_v<C, s::UseSystemLanguage>)
            assign(look.use_system_language, c.value);
        else if constexpr (std::is_same_v<C, s::Locale>)
            assign(look.locale, c.value);
        else if constexpr (std::is_same_v<C, s::UseSystemLocale>)
            assign(look.use_system_locale, c.value);
        else if constexpr (std::is_same_v<C, s::Clock24h>)
            assign(look.clock_24h, c.value);
        else if constexpr (std::is_same_v<C, s::NavLabels>)
            assign(look.nav_labels, c.value);
        else if constexpr (std::is_same_v<C, s::ModBackupEnabled>)
            assign(backup.enabled, c.value);
        else if constexpr (std::is_same_v<C, s::ModBackupDirectory>)
            assign(backup.directory, c.value);
        else if constexpr (std::is_same_v<C, s::ModBackupAutoClean>)
            assign(backup.auto_clean, c.value);
        else if constexpr (std::is_same_v<C, s::ModBackupCleanDays>)
            assign(backup.clean_days, c.value);
        else if constexpr (std::is_same_v<C, s::DiscordEnabled>)
            assign(group_of(st.discord_account_setting, scope).enabled, c.value);
        else if constexpr (std::is_same_v<C, s::DiscordShowPlaying>)
            assign(group_of(st.discord_account_setting, scope).show_playing, c.value);
        else if constexpr (std::is_same_v<C, s::DiscordShowServer>)
            assign(group_of(st.discord_account_setting, scope).show_server, c.value);
        else if constexpr (std::is_same_v<C, s::NoticeModUpdates>)
            assign(group_of(st.account_notice_setting, scope).mod_updates, c.value);
        else if constexpr (std::is_same_v<C, s::NoticeOverlay>)
            assign(group_of(st.account_notice_setting, scope).overlay, c.value);
        else
            static_assert(sizeof(C) == 0, "a setting without a field");
    });
}

} // namespace tarnik::app

#pragma once
// The one table from the Settings screen's settings (the enums of
// settings_ids_enums.hpp) to the stored settings: which change of
// `db::setting` each makes from the value the screen sends, and what else it
// sets in motion. The screen sends the setting and the raw value only;
// everything about a setting's meaning lives here.

#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/bridge/enums/settings_ids_enums.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnik::app {

// What a stored change sets in motion besides itself.
enum class SettingEffect {
    None,
    Registration,     // the tnk:// and .tnk handlers are registered again
    StartAtLogin,     // the autostart entry is written or removed
    CloseToTray,      // the window's close request follows it
    ModBackups,       // the mods service's backup settings are replaced
    LogLevel,         // the log filter follows the effective level
    RefreshInterval,  // the list service refreshes at the new interval
    RefreshAtOnce,    // the refresh passes ask that many servers at once
    ModCheckInterval, // the mod check runs at the new interval
};

struct FlagEntry {
    ui::FlagSetting id;
    db::SettingChange (*change)(bool value);
    SettingEffect effect;
};

struct ChoiceEntry {
    ui::ChoiceSetting id;
    // The changes in the order they are stored. A negative index counts as
    // 0 except for NoPauseMode, which stores the index as it is.
    std::vector<db::SettingChange> (*changes)(std::int32_t index);
    SettingEffect effect;
};

struct NumberEntry {
    ui::TextSetting id;
    std::int64_t min = 0;
    std::int64_t max = 0;
    // The row whose notice shows when a typed value is clamped.
    ui::ClampedRow clamp_notice = ui::ClampedRow::None;
    db::SettingChange (*change)(std::int64_t value);
    SettingEffect effect;
};

// The entries of the table. Every value of the enums has one; null only for
// a number outside the enum, which nothing but a cast can make.
const FlagEntry* flag_entry(ui::FlagSetting id);
const ChoiceEntry* choice_entry(ui::ChoiceSetting id);
// Null also for the typed texts that aren't numbers (ExtraArgs, AccountName).
const NumberEntry* number_entry(ui::TextSetting id);

// A typed number: trimmed of white space, then an optional "+" or "-" and
// decimal digits only, within signed 64 bits. None for anything else ("+"
// alone, blanks, letters, a value out of range).
std::optional<std::int64_t> parse_setting_number(std::string_view text);

// The extra launch arguments, trimmed, as the launch can pass them on:
// DayZ's line under Proton is split at a line break, a NUL ends it, and
// 1,024 bytes are more than any use of it needs.
inline constexpr std::size_t extra_args_max_bytes = 1024;
bool extra_args_acceptable(std::string_view trimmed);

// The log level names in the Settings screen's order (choice 0 to 5).
inline constexpr std::string_view log_level_names[] = {"Verbose", "Debug", "Information",
                                                       "Warning", "Error", "Critical"};

// Applies a change to the in-memory record. Per-account settings go to the
// group of `scope` (the global group without one); an account's group that
// doesn't exist yet starts as a copy of the global group, so its first
// change keeps every other field at the global value. Global settings (and
// the mod backups, always in the global row) ignore `scope`.
void apply_change(db::Settings& settings, std::optional<std::int64_t> scope,
                  const db::SettingChange& change);

} // namespace tarnik::app

// The takeover's phase for Tarnik 3's settings: one free-form table of key
// and value texts, some global and some per Steam account, carried into the
// typed settings tables; what has no place in 4.0 is left behind with a
// reason that names its key.

#include "db/src/takeover_phases.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <variant>

namespace tarnik::db {

namespace {

// Says which row of the target table a setting belongs to: Global means the row with id 1, Account
// the row of one account or of none, Overlay the row of one server, group or offline profile, or
// of none of them. The order of the names also orders the writes, through SettingTarget.
enum class Scope { Global, Account, Overlay };
// Says how the old text is read and in which form it is stored. Path differs from Text only in
// that map_row translates it before convert sees it.
enum class Kind { Boolean, Integer, Real, Text, Path, Theme, ClickAction, OverlayPosition };

// One line of the table below. The views point at string literals, which live as long as the
// program, so rules can be passed around by pointer.
struct SettingRule {
    std::string_view key;
    std::string_view table;
    std::string_view column;
    Scope scope;
    Kind kind;
};

// Where each 3.x key goes. Table and column names are fixed texts: they
// are put into the statements below as they stand.
constexpr SettingRule kRules[] = {
    {"Launcher.NoSplash", "launch_option_setting", "no_splash", Scope::Account, Kind::Boolean},
    {"Launcher.NoPause", "launch_option_setting", "no_pause", Scope::Account, Kind::Boolean},
    {"Launcher.NoPauseEnabled", "launch_option_setting", "no_pause", Scope::Account, Kind::Boolean},
    {"Launcher.NoPauseMode", "launch_option_setting", "no_pause_mode", Scope::Account,
     Kind::Integer},
    {"Launcher.NoBenchmark", "launch_option_setting", "no_benchmark", Scope::Account,
     Kind::Boolean},
    {"Launcher.ScriptDebug", "launch_option_setting", "script_debug", Scope::Account,
     Kind::Boolean},
    {"Launcher.ForceWindowMode", "launch_option_setting", "force_window", Scope::Account,
     Kind::Boolean},
    {"Video.ResolutionWidth", "launch_option_setting", "resolution_width", Scope::Account,
     Kind::Integer},
    {"Video.ResolutionHeight", "launch_option_setting", "resolution_height", Scope::Account,
     Kind::Integer},
    {"Theme:Name", "appearance_setting", "theme_mode", Scope::Global, Kind::Theme},
    {"Localization.LanguageCode", "appearance_setting", "language", Scope::Global, Kind::Text},
    {"Localization.UseSystemLanguage", "appearance_setting", "use_system_language", Scope::Global,
     Kind::Boolean},
    {"Locale.LocaleCode", "appearance_setting", "locale", Scope::Global, Kind::Text},
    {"Locale.UseSystemLocale", "appearance_setting", "use_system_locale", Scope::Global,
     Kind::Boolean},
    {"Locale.Use24HourClock", "appearance_setting", "clock_24h", Scope::Global, Kind::Boolean},
    {"RefreshIntervalSeconds", "app_setting", "refresh_interval_s", Scope::Global, Kind::Integer},
    {"UpdateTimers.ServerRefreshIntervalSeconds", "app_setting", "refresh_interval_s",
     Scope::Global, Kind::Integer},
    {"UpdateTimers.ModUpdateCheckIntervalMinutes", "app_setting", "mod_check_interval_min",
     Scope::Global, Kind::Integer},
    {"ServerRefresh.ConcurrentLimit", "app_setting", "refresh_concurrency", Scope::Global,
     Kind::Integer},
    {"CheckForUpdates", "app_setting", "check_for_updates", Scope::Global, Kind::Boolean},
    {"Logging.LogLevel", "app_setting", "log_level", Scope::Global, Kind::Text},
    {"LogLevel.UserSet", "app_setting", "log_level_user_set", Scope::Global, Kind::Boolean},
    {"WindowsIntegration.RegisterTnkFile", "app_setting", "register_tnk_file", Scope::Global,
     Kind::Boolean},
    {"WindowsIntegration.RegisterTnkProtocol", "app_setting", "register_tnk_protocol",
     Scope::Global, Kind::Boolean},
    {"FirstTimeSetupCompleted", "app_setting", "first_setup_done", Scope::Global, Kind::Boolean},
    {"TarnikSetup", "app_setting", "first_setup_done", Scope::Global, Kind::Boolean},
    {"Help.TourCompleted", "app_setting", "tour_done", Scope::Global, Kind::Boolean},
    {"Seen.QueryPortField", "app_setting", "seen_query_port_field", Scope::Global, Kind::Boolean},
    {"Profiles.Migration.AppDataCompleted", "app_setting", "profiles_migrated", Scope::Global,
     Kind::Boolean},
    {"Export.LastDirectory", "app_setting", "export_directory", Scope::Global, Kind::Path},
    {"EnableDiscordPresence", "discord_account_setting", "enabled", Scope::Account, Kind::Boolean},
    {"ShowServer", "discord_account_setting", "show_server", Scope::Account, Kind::Boolean},
    {"ShowPlaying", "discord_account_setting", "show_playing", Scope::Account, Kind::Boolean},
    {"SteamPath", "path_setting", "steam", Scope::Global, Kind::Path},
    {"DayZPath", "path_setting", "dayz", Scope::Global, Kind::Path},
    {"DefaultProfilePath", "path_setting", "profiles", Scope::Global, Kind::Path},
    {"EnhancedProfilePath", "path_setting", "enhanced_profiles", Scope::Global, Kind::Path},
    {"ModFix.DefaultBehavior", "mod_fix_setting", "behaviour", Scope::Account, Kind::Integer},
    {"ModFix.AutoLaunchDefault", "mod_fix_setting", "auto_launch", Scope::Account, Kind::Boolean},
    {"ServerList.DoubleLeftClickAction", "mouse_setting", "double_click", Scope::Account,
     Kind::ClickAction},
    {"ServerList.SingleMiddleClickAction", "mouse_setting", "middle_click", Scope::Account,
     Kind::ClickAction},
    {"ModBackup.Enabled", "mod_backup_setting", "enabled", Scope::Account, Kind::Boolean},
    {"ModBackup.Directory", "mod_backup_setting", "directory", Scope::Account, Kind::Path},
    {"ModBackup.AutoCleanEnabled", "mod_backup_setting", "auto_clean", Scope::Account,
     Kind::Boolean},
    {"ModBackup.AutoCleanDays", "mod_backup_setting", "clean_days", Scope::Account, Kind::Integer},
    {"ModBackup.AutoCleanHours", "mod_backup_setting", "clean_hours", Scope::Account,
     Kind::Integer},
    {"PlayerName", "player_setting", "player_name", Scope::Account, Kind::Text},
    {"Overlay.Enabled", "overlay_setting", "enabled", Scope::Overlay, Kind::Boolean},
    {"Overlay.Template", "overlay_setting", "template", Scope::Overlay, Kind::Text},
    {"Overlay.FontSize", "overlay_setting", "font_size", Scope::Overlay, Kind::Real},
    {"Overlay.TextColour", "overlay_setting", "text_colour", Scope::Overlay, Kind::Text},
    {"Overlay.TextOpacity", "overlay_setting", "text_opacity", Scope::Overlay, Kind::Real},
    {"Overlay.BgColour", "overlay_setting", "bg_colour", Scope::Overlay, Kind::Text},
    {"Overlay.BgOpacity", "overlay_setting", "bg_opacity", Scope::Overlay, Kind::Real},
    {"Overlay.Position", "overlay_setting", "position", Scope::Overlay, Kind::OverlayPosition},
    {"Overlay.OffsetX", "overlay_setting", "offset_x", Scope::Overlay, Kind::Integer},
    {"Overlay.OffsetY", "overlay_setting", "offset_y", Scope::Overlay, Kind::Integer},
    {"Overlay.RebootWarn.ColourHex", "overlay_setting", "warn_colour_hex", Scope::Overlay,
     Kind::Text},
    {"Overlay.RebootWarn.Colour", "overlay_setting", "warn_colour", Scope::Overlay, Kind::Boolean},
    {"Overlay.RebootWarn.Sound", "overlay_setting", "warn_sound", Scope::Overlay, Kind::Boolean},
    {"Overlay.RebootWarn.Minutes", "overlay_setting", "warn_minutes", Scope::Overlay,
     Kind::Integer},
    {"Overlay.Offline.Enabled", "overlay_setting", "enabled", Scope::Overlay, Kind::Boolean},
    {"Overlay.Offline.Template", "overlay_setting", "template", Scope::Overlay, Kind::Text},
};

// "Overlay.Enabled" without an owner is the account's overlay switch.
constexpr SettingRule kOverlaySwitch{"Overlay.Enabled", "account_notice_setting", "overlay",
                                     Scope::Account, Kind::Boolean};

constexpr std::string_view kTokenPrefix = "DiscoverClientAuthToken:";
constexpr std::string_view kLayoutReason = "the 3.x window's layout, which 4.0 doesn't use";
constexpr std::string_view kCustomThemeReason =
    "custom themes are cut (the Settings design's AM-1)";

// Needs an exact match, including case, on the key without its owner suffix. Several keys may lead
// to one column, as "Launcher.NoPause" and "Launcher.NoPauseEnabled" do; write_targets settles
// which value stays.
const SettingRule* rule_of(std::string_view base_key) {
    for (const auto& rule : kRules)
        if (rule.key == base_key)
            return &rule;
    return nullptr;
}

// The reason of a key that 4.0 leaves behind on purpose.
std::optional<std::string_view> left_behind(std::string_view key) {
    // The first two are prefixes and cover every key under them; the other three must match whole.
    if (key.starts_with("WindowPlacement.") || key.starts_with("Discovery.") ||
        key == "Mods.Sort" || key == "Mods.ColumnsLayout" || key == "UiLayout.ResetPending")
        return kLayoutReason;
    if (key == "Theme:IsCustom" || key == "Theme:CustomName")
        return kCustomThemeReason;
    if (key == "Theme:Accent")
        return "custom themes are cut (the Settings design's AM-1); 4.0 has four accents";
    if (key == "WorkshopDirectoryBehavior")
        return "!Workshop links every mod, fixed (the Settings design's AM-3)";
    // No reason here doesn't mean the key is known, only that the later steps of map_row decide
    // about it.
    return std::nullopt;
}

// The order matters: map_row uses the number of each name as an index into its list of words for
// the reasons.
enum class OwnerKind { None, Server, Group, Profile };

// A key taken apart. With kind None, base_key is the full key and old_id means nothing; otherwise
// old_id is still the 3.x id and has to be looked up in the maps.
struct OwnerSuffix {
    std::string base_key;
    OwnerKind kind = OwnerKind::None;
    std::int64_t old_id = 0;
};

// A key may end in "." and the 3.x id of the row it belongs to.
OwnerSuffix read_owner_suffix(std::string_view key) {
    const auto dot = key.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string(key)};
    // Only a number after the last dot can be an owner's id. "Launcher.NoSplash" ends in a word,
    // so it comes back whole with no owner.
    const auto id = rt::parse_signed_i64(key.substr(dot + 1));
    if (!id)
        return {std::string(key)};
    const std::string_view prefix = key.substr(0, dot);
    // 7 is the length of ".Server": "Overlay.Enabled.Server.12" has the prefix
    // "Overlay.Enabled.Server" and gives "Overlay.Enabled" with server 12.
    if (prefix.ends_with(".Server"))
        return {std::string(prefix.substr(0, prefix.size() - 7)), OwnerKind::Server, *id};
    // 6 is the length of ".Group", cut off in the same way.
    if (prefix.ends_with(".Group"))
        return {std::string(prefix.substr(0, prefix.size() - 6)), OwnerKind::Group, *id};
    // Offline keys carry no word for their owner, so the prefix itself tells. It stays in base_key
    // because the rules list these keys with it: "Overlay.Offline.Enabled.5" gives
    // "Overlay.Offline.Enabled" with profile 5.
    if (prefix.size() >= 16 && prefix.starts_with("Overlay.Offline."))
        return {std::string(prefix), OwnerKind::Profile, *id};
    // Here too the id follows the key directly, and it is a server's.
    if (prefix == "Discover.SuppressAddressChange")
        return {std::string(prefix), OwnerKind::Server, *id};
    // A number after any other prefix isn't taken as an owner, and the key stays whole, number
    // included.
    return {std::string(key)};
}

using SettingValue = std::variant<std::int64_t, double, std::string>;

// Turns the trimmed text into the value to be stored. An empty result means the text doesn't fit
// the kind, and the caller then drops the setting with a reason instead of writing a default.
std::optional<SettingValue> convert(Kind kind, std::string_view value) {
    const std::string_view v = trim_unicode_space(value);
    switch (kind) {
    case Kind::Boolean:
        // Stored as the integer 1 or 0. The test is on whether a value was read, so a plain false
        // is a result and not a failure.
        if (auto b = parse_old_bool(v))
            return SettingValue(std::int64_t{*b ? 1 : 0});
        return std::nullopt;
    case Kind::Integer:
        if (auto i = rt::parse_signed_i64(v))
            return SettingValue(*i);
        return std::nullopt;
    case Kind::Real:
        // Infinity and NaN can be read as numbers but aren't usable settings; SQLite would even
        // store a NaN as null.
        if (auto r = parse_old_real(v); r && std::isfinite(*r))
            return SettingValue(*r);
        return std::nullopt;
    case Kind::Text:
    case Kind::Path:
        // An empty text counts as no value, so the column keeps what it has.
        if (v.empty())
            return std::nullopt;
        return SettingValue(std::string(v));
    case Kind::Theme:
        if (v.empty())
            return std::nullopt;
        // Any name with "light" in it, in any case, becomes light and every other one dark:
        // "SolarizedLight" gives "light", "Nord" gives "dark".
        return SettingValue(
            std::string(to_lower_ascii(v).find("light") != std::string::npos ? "light" : "dark"));
    case Kind::ClickAction: {
        // Case doesn't matter here: "UpdateMods" becomes "update_mods", and both "None" and
        // "Nothing" become "nothing". An action outside the list gives no value.
        const auto lower = to_lower_ascii(v);
        for (auto [from, to] :
             {std::pair{"launch", "launch"}, std::pair{"refresh", "refresh"},
              std::pair{"edit", "edit"}, std::pair{"nothing", "nothing"},
              std::pair{"none", "nothing"}, std::pair{"updatemods", "update_mods"}})
            if (lower == from)
                return SettingValue(std::string(to));
        return std::nullopt;
    }
    case Kind::OverlayPosition:
        // Unlike the click actions, these names must match in case. Both spellings of the middle
        // positions lead to one stored form, so "TopCenter" and "TopCentre" give "top_centre".
        for (auto [from, to] :
             {std::pair{"TopLeft", "top_left"}, std::pair{"TopCentre", "top_centre"},
              std::pair{"TopCenter", "top_centre"}, std::pair{"TopRight", "top_right"},
              std::pair{"BottomLeft", "bottom_left"}, std::pair{"BottomCentre", "bottom_centre"},
              std::pair{"BottomCenter", "bottom_centre"}, std::pair{"BottomRight", "bottom_right"}})
            if (v == from)
                return SettingValue(std::string(to));
        return std::nullopt;
    }
    return std::nullopt;
}

// The row a setting is written to: a table and its owner. Targets are
// written in this order: by table, then global, account (none first) and
// overlay owners (a missing id before any present one).
struct SettingTarget {
    std::string table;
    Scope scope = Scope::Global;
    // Empty means the settings that belong to no account; that is a row of its own, not an error.
    std::optional<std::int64_t> account;
    // At most one of the three owners is set, since a key carries at most one suffix; with none
    // set, the target is the overlay row without an owner.
    std::optional<std::int64_t> server;
    std::optional<std::int64_t> group;
    std::optional<std::int64_t> profile;

    // A tuple of references to the members, so it must not outlive the target. The order of the
    // members here is the order of writing, and a new member must be added here, or targets that
    // differ only in it would fall together.
    auto key() const { return std::tie(table, scope, account, server, group, profile); }
    // Needed for the map of queued settings; an empty optional sorts before any value.
    bool operator<(const SettingTarget& o) const { return key() < o.key(); }
};

SettingTarget global_target(std::string_view table) {
    SettingTarget t;
    t.table = table;
    return t;
}

SettingTarget account_target(std::string_view table, std::optional<std::int64_t> account) {
    SettingTarget t;
    t.table = table;
    t.scope = Scope::Account;
    t.account = account;
    return t;
}

SettingTarget overlay_target(std::string_view table, std::optional<std::int64_t> server,
                             std::optional<std::int64_t> group,
                             std::optional<std::int64_t> profile) {
    SettingTarget t;
    t.table = table;
    t.scope = Scope::Overlay;
    t.server = server;
    t.group = group;
    t.profile = profile;
    return t;
}

// A converted value waiting for write_targets. The column comes from a rule or a fixed text, never
// from the old data, because it is put into the SQL as it stands.
struct QueuedSetting {
    std::string column;
    SettingValue value;
    std::string label; // "{key} = {value}", for a value the column refuses
};

// The visit picks the bind that fits the type held, so integers, reals and texts reach SQLite as
// what they are.
void bind_value(Statement& s, int index, const SettingValue& v) {
    std::visit([&](const auto& x) { s.bind(index, x); }, v);
}

// Works in two steps: map_row sorts each old row into a queued setting, a direct write, a secret
// or a dropped key, and write_targets then writes the queue, one target row at a time. Both steps
// add to taken_, which run records at the end. An object serves for one run, since the queue and
// the count aren't cleared.
class SettingsPhase {
public:
    // Only references are kept, so the context and the maps must outlive the object.
    SettingsPhase(TakeoverContext& ctx, const SettingMaps& maps) : ctx_(ctx), maps_(maps) {}

    DbResult<void> run() {
        auto rows = read_old_rows(
            ctx_.source, ctx_.reads, "Settings",
            {"Id", "SteamAccountId", "Key", "Value", "Description", "CreatedAt", "UpdatedAt"});
        if (!rows)
            return err(std::move(rows).error());
        for (const auto& row : *rows)
            map_row(row);
        // Comes after all rows are mapped, so that settings of one target are together, and before
        // the count, which it still raises.
        write_targets();
        record_table_count(ctx_, "Settings", taken_, rows->size());
        return {};
    }

private:
    // For keys left behind with a reason. It doesn't touch taken_, so the row shows as dropped in
    // the table's count.
    void drop(const std::string& key, std::string_view reason) {
        ctx_.settings_dropped.push_back(fmt::format("{}: {}", key, reason));
    }

    void map_row(const OldRow& row) {
        // A row without a usable key has no name to give a reason under; it is passed over and
        // only the count shows it.
        const auto stored_key = read_old_nonblank_text(row, "Key");
        if (!stored_key)
            return;
        const std::string key = utf8_text(*stored_key);
        const std::string value = read_old_text(row, "Value").value_or("");

        std::optional<std::int64_t> account;
        if (auto old_account = read_old_int(row, "SteamAccountId")) {
            const auto it = maps_.accounts.find(*old_account);
            // A row of an account that wasn't taken must not fall through with an empty account,
            // or its values would be written as those of no account.
            if (it == maps_.accounts.end())
                return drop(key, "its Steam account wasn't taken");
            account = it->second;
        }

        // Handled before the rules are looked up: none of them has this prefix, so the key would
        // otherwise be dropped as unknown.
        if (key.starts_with(kTokenPrefix)) {
            // The token goes to the keyring only: no table, no reason.
            if (auto token = discover_token_secret(key, value)) {
                ctx_.secrets.push_back(std::move(*token));
                ++taken_;
            }
            return;
        }
        if (auto reason = left_behind(key))
            return drop(key, *reason);
        // Holds a list instead of one value, so it has its own reader and table and passes by the
        // queue.
        if (key == "UnsubscribedWorkshopIds")
            return unsubscribed(value);

        const OwnerSuffix suffix = read_owner_suffix(key);
        std::optional<std::int64_t> server, group, profile;
        if (suffix.kind != OwnerKind::None) {
            static constexpr std::string_view names[] = {"", "server", "group", "offline profile"};
            // The old id only has meaning in the map of its own kind: server 12 and group 12 are
            // different things.
            const IdMap& map = suffix.kind == OwnerKind::Server  ? maps_.servers
                               : suffix.kind == OwnerKind::Group ? maps_.groups
                                                                 : maps_.profiles;
            // The owner must have been taken too. For server 12 without an entry the reason reads
            // "its server 12 wasn't taken".
            const auto it = map.find(suffix.old_id);
            if (it == map.end())
                return drop(key, fmt::format("its {} {} wasn't taken",
                                             names[static_cast<int>(suffix.kind)], suffix.old_id));
            (suffix.kind == OwnerKind::Server  ? server
             : suffix.kind == OwnerKind::Group ? group
                                               : profile) = it->second;
        }

        if (suffix.base_key == "Discover.SuppressAddressChange") {
            const auto on = parse_old_bool(trim_unicode_space(value));
            if (!server || !on)
                return drop(key, "its value isn't true or false");
            // Changes a row of the server table directly, so servers must already be written. With
            // false, ?1 is 0 and no row matches; with true, only a server still at 'ask' is turned
            // to 'off', and any other choice stays. What is added to taken_ is the number of rows
            // changed.
            taken_ += static_cast<std::uint64_t>(
                ctx_.db.execute("UPDATE server SET address_changes = 'off' "
                                "WHERE id = ?2 AND ?1 AND address_changes = 'ask'",
                                std::int64_t{*on ? 1 : 0}, *server));
            return;
        }
        const std::string shown_value = utf8_text(value);
        if (key == "Overlay.ActiveSessionServerId") {
            const auto old_server = rt::parse_signed_i64(trim_unicode_space(value));
            // A value that isn't a number is sent to the end of the map, so it is dropped the same
            // way as an unknown server.
            const auto it = old_server ? maps_.servers.find(*old_server) : maps_.servers.end();
            if (it == maps_.servers.end())
                return drop(key, "its server wasn't taken");
            // The value is the new server id, not the stored text, so it needs neither a rule nor
            // a conversion.
            queue(global_target("app_setting"), "overlay_session_server", SettingValue(it->second),
                  key, shown_value);
            return;
        }

        // Looked up without the suffix, so one rule serves a key with and without an owner.
        const SettingRule* rule = rule_of(suffix.base_key);
        if (!rule)
            return drop(key, "4.0 doesn't know it");
        SettingTarget target;
        // The rules hold this key with overlay scope, which is right for
        // "Overlay.Enabled.Server.12". Without an owner the rule is swapped, and the value goes to
        // account_notice_setting for the row's account.
        if (suffix.base_key == kOverlaySwitch.key && suffix.kind == OwnerKind::None) {
            rule = &kOverlaySwitch;
            target = account_target(rule->table, account);
        } else if (rule->scope == Scope::Global) {
            // Writing such a row would let one account's value replace the one that counts for
            // all.
            if (account)
                return drop(key, "3.x reads it globally, and this row is one account's");
            target = global_target(rule->table);
        } else if (rule->scope == Scope::Account) {
            // The account may be empty here; the value then goes to the row that belongs to no
            // account.
            target = account_target(rule->table, account);
        } else {
            target = overlay_target(rule->table, server, group, profile);
        }

        // Holds the text that is converted and later shown in reasons: the cleaned value, or for a
        // path its translated form.
        std::string as_read = shown_value;
        if (rule->kind == Kind::Path) {
            // Starts from the stored value and not from the cleaned one, so the translation sees
            // the path as 3.x wrote it.
            const auto path = translate_old_path(ctx_.paths, value);
            if (!path)
                return drop(key, "its path has no equivalent on this machine");
            as_read = *path;
        }
        auto converted = convert(rule->kind, as_read);
        if (!converted)
            return drop(key, fmt::format("\"{}\" doesn't read as its type", as_read));
        // Nothing is written yet. The column's own rules are tested only when write_targets runs
        // the update.
        queue(std::move(target), std::string(rule->column), std::move(*converted), key, as_read);
    }

    void queue(SettingTarget target, std::string column, SettingValue value, const std::string& key,
               const std::string& as_read) {
        // Settings of one target are kept in the order of the old rows, which matters when two of
        // them name the same column.
        queued_[std::move(target)].push_back(
            {std::move(column), std::move(value), fmt::format("{} = {}", key, as_read)});
    }

    // Takes each run of digits as an id and lets everything else separate them, so the exact form
    // of the list doesn't matter: "[123, 456]" gives 123 and 456.
    void unsubscribed(const std::string& value) {
        bool inserted = false;
        std::size_t i = 0;
        while (i < value.size()) {
            if (value[i] < '0' || value[i] > '9') {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < value.size() && value[end] >= '0' && value[end] <= '9')
                ++end;
            const auto id = parse_digits_i64(std::string_view(value).substr(i, end - i));
            // Moves past the run before any continue below; otherwise an id that is skipped would
            // be read again without end.
            i = end;
            // Zero and a run of digits that gives no number are passed over; the rest of the list
            // is still read.
            if (!id || *id <= 0)
                continue;
            // The statement runs for every id, whatever inserted already holds; a short-circuiting
            // "or" with inserted on the left would stop writing after the first success. An id
            // already in the table gives 0 and is no error.
            inserted |=
                ctx_.db.execute("INSERT OR IGNORE INTO unsubscribed_mod (workshop_id) VALUES (?1)",
                                *id) > 0;
        }
        // The count is of 3.x rows, not of ids: a list of three new mods adds 1, and a list that
        // adds nothing new leaves the count alone.
        if (inserted)
            ++taken_;
    }

    // For each target it first makes sure the row exists and then sets one column per statement.
    // That way a value the table refuses costs only itself, and the other settings of the row are
    // still written.
    void write_targets() {
        for (const auto& [target, settings] : queued_) {
            const std::string& table = target.table;
            std::string condition;
            switch (target.scope) {
            case Scope::Global:
                // Keeps a row that is already there and creates one with the table's defaults if
                // not, so that the updates below have a row to change.
                statement(fmt::format("INSERT OR IGNORE INTO {} (id) VALUES (1)", table)).run();
                condition = "id = 1";
                break;
            case Scope::Account:
                statement(fmt::format("INSERT OR IGNORE INTO {} (account_id) VALUES (?1)", table))
                    .bind_all(target.account)
                    .run();
                // In SQL null = null isn't true, so a missing account is compared as 0 on both
                // sides. Numbering starts at ?2 because ?1 is the value in the update.
                condition = "ifnull(account_id, 0) = ifnull(?2, 0)";
                break;
            case Scope::Overlay:
                statement(fmt::format("INSERT OR IGNORE INTO {} (server_id, group_id, "
                                      "profile_id) VALUES (?1, ?2, ?3)",
                                      table))
                    .bind_all(target.server, target.group, target.profile)
                    .run();
                // All three owners are compared, each with null as 0. For server 7 only the row
                // with server 7 and neither group nor profile matches, not one of another owner.
                condition = "ifnull(server_id, 0) = ifnull(?2, 0) AND ifnull(group_id, 0) = "
                            "ifnull(?3, 0) AND ifnull(profile_id, 0) = ifnull(?4, 0)";
                break;
            }
            // Goes in queue order, so when two old keys lead to one column the later row's value
            // stays, unless the column refuses it.
            for (const auto& setting : settings) {
                // SQLite can't bind table and column names, so they are part of the text, while
                // the value and the owners are bound. An example is "UPDATE app_setting SET
                // log_level = ?1 WHERE id = 1".
                Statement& update = statement(fmt::format("UPDATE {} SET {} = ?1 WHERE {}", table,
                                                          setting.column, condition));
                bind_value(update, 1, setting.value);
                // The numbers must match the condition built above; a global target has no further
                // parameter to bind.
                if (target.scope == Scope::Account)
                    update.bind(2, target.account);
                else if (target.scope == Scope::Overlay)
                    update.bind(2, target.server).bind(3, target.group).bind(4, target.profile);
                try {
                    update.run();
                } catch (const DbException& e) {
                    // A value the column's rules refuse is left behind; any
                    // other failure ends the takeover.
                    if (e.error.kind != DbError::Kind::Sqlite || e.error.code != SQLITE_CONSTRAINT)
                        throw;
                    // The label carries key and value, so the reason shows what was refused and
                    // not just which setting.
                    ctx_.settings_dropped.push_back(
                        fmt::format("{}: outside what 4.0 allows", setting.label));
                    // Goes on with the next setting of the same target and leaves out the count
                    // below.
                    continue;
                }
                taken_ += static_cast<std::uint64_t>(ctx_.db.changes());
            }
        }
    }

    // A statement of the writing, prepared once and reset for each use:
    // the targets are many, their statements few.
    Statement& statement(const std::string& sql) {
        // The SQL text itself is the key, so two targets with the same table and column share a
        // statement and differ only in what is bound.
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, ctx_.db.prepare(sql)).first;
        // Makes a statement from an earlier use ready to run again. A caller must be finished with
        // it before asking for the same text, since both get the same object.
        it->second.reset();
        return it->second;
    }

    TakeoverContext& ctx_;
    const SettingMaps& maps_;
    // References handed out by statement() stay valid while others are added, because a std::map
    // doesn't move its elements.
    std::map<std::string, Statement> statements_;
    // The map's order is the order in which targets are written, so it doesn't depend on how the
    // old rows were arranged.
    std::map<SettingTarget, std::vector<QueuedSetting>> queued_;
    std::uint64_t taken_ = 0;
};

} // namespace

std::optional<PendingSecret> discover_token_secret(std::string_view key, std::string value) {
    // An empty value is no sign-in to keep, so it gives no secret, and map_row then doesn't count
    // the row.
    if (!key.starts_with(kTokenPrefix) || value.empty())
        return std::nullopt;
    // The owner is what follows the prefix: "DiscoverClientAuthToken:abc" gives the owner "abc"
    // and the label "Tarnik: Discover sign-in (abc)".
    std::string owner = utf8_text(std::string(key.substr(kTokenPrefix.size())));
    std::string label = fmt::format("Tarnik: Discover sign-in ({})", owner);
    // The owner is moved only now, after the label was made from it. The token itself is passed on
    // unchanged, without trimming or cleaning.
    return PendingSecret{std::nullopt, std::move(owner), std::move(label), std::move(value),
                         SecretKind::DiscoverToken};
}

// Has three outcomes, so callers can tell a false from a text that is neither: " True " gives
// true, "0" gives false, and "yes" or an empty text gives nothing.
std::optional<bool> parse_old_bool(std::string_view text) {
    text = trim_unicode_space(text);
    if (text == "1" || iequals_ascii(text, "true"))
        return true;
    if (text == "0" || iequals_ascii(text, "false"))
        return false;
    return std::nullopt;
}

// The maps must already hold the accounts, servers, groups and offline profiles that were taken,
// since any owner missing from them has its settings dropped.
DbResult<void> map_old_settings(TakeoverContext& ctx, const SettingMaps& maps) {
    return SettingsPhase(ctx, maps).run();
}

} // namespace tarnik::db

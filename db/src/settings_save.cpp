/*
 * Writes one setting to its table and column. save_setting moves the change into a body for the
 * service's writer, and write_setting does the SQL: it looks up the change's number in kTargets,
 * makes sure the row exists, then updates one column, or two for a resolution. The number ties
 * SettingChange, AllChanges and kTargets together, so a new setting needs the same position in
 * both lists. The insert and the update are separate statements, so write_setting relies on its
 * caller's transaction to keep or drop them together.
 */
#include "db/src/settings_save.hpp"

#include "db/src/service.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tarnik::db {

namespace {

// Matters only for tables that have an account_id; write_setting does not look at it for those
// with the row id = 1.
enum class Row {
    Account, // the row of the given account (none: the global row)
    Global,  // always the global row
};

// An empty second_column marks a setting with one column. write_setting tests it to build the
// assignments and to number the parameters.
struct Target {
    std::string_view table;
    std::string_view column;
    std::string_view second_column; // only the resolution pair writes two
    Row row;
};

// Where each alternative of SettingChange is stored, by its position. Table
// and column names come only from here; values are always bound.
constexpr std::array<Target, 46> kTargets = {{
    {"launch_option_setting", "no_splash", {}, Row::Account},
    {"launch_option_setting", "no_pause", {}, Row::Account},
    {"launch_option_setting", "no_pause_mode", {}, Row::Account},
    {"launch_option_setting", "no_benchmark", {}, Row::Account},
    {"launch_option_setting", "script_debug", {}, Row::Account},
    {"launch_option_setting", "force_window", {}, Row::Account},
    {"launch_option_setting", "resolution_width", "resolution_height", Row::Account},
    {"launch_option_setting", "extra_args", {}, Row::Account},
    {"mod_fix_setting", "behaviour", {}, Row::Account},
    {"mod_fix_setting", "auto_launch", {}, Row::Account},
    {"mouse_setting", "double_click", {}, Row::Account},
    {"mouse_setting", "middle_click", {}, Row::Account},
    {"app_setting", "refresh_interval_s", {}, Row::Global},
    {"app_setting", "refresh_concurrency", {}, Row::Global},
    {"app_setting", "mod_check_interval_min", {}, Row::Global},
    {"app_setting", "log_level", {}, Row::Global},
    {"app_setting", "log_level_user_set", {}, Row::Global},
    {"app_setting", "register_tnk_file", {}, Row::Global},
    {"app_setting", "register_tnk_protocol", {}, Row::Global},
    {"app_setting", "start_with_windows", {}, Row::Global},
    {"app_setting", "close_to_tray", {}, Row::Global},
    {"app_setting", "check_for_updates", {}, Row::Global},
    {"app_setting", "update_track", {}, Row::Global},
    {"app_setting", "first_setup_done", {}, Row::Global},
    {"app_setting", "tour_done", {}, Row::Global},
    {"app_setting", "tray_note_shown", {}, Row::Global},
    {"app_setting", "crash_dismissed_at", {}, Row::Global},
    {"app_setting", "funding_notice_shown", {}, Row::Global},
    {"app_setting", "mod_check_at", {}, Row::Global},
    {"appearance_setting", "theme_mode", {}, Row::Global},
    {"appearance_setting", "accent_name", {}, Row::Global},
    {"appearance_setting", "language", {}, Row::Global},
    {"appearance_setting", "use_system_language", {}, Row::Global},
    {"appearance_setting", "locale", {}, Row::Global},
    {"appearance_setting", "use_system_locale", {}, Row::Global},
    {"appearance_setting", "clock_24h", {}, Row::Global},
    {"appearance_setting", "nav_labels", {}, Row::Global},
    {"mod_backup_setting", "enabled", {}, Row::Global},
    {"mod_backup_setting", "directory", {}, Row::Global},
    {"mod_backup_setting", "auto_clean", {}, Row::Global},
    {"mod_backup_setting", "clean_days", {}, Row::Global},
    {"discord_account_setting", "enabled", {}, Row::Account},
    {"discord_account_setting", "show_playing", {}, Row::Account},
    {"discord_account_setting", "show_server", {}, Row::Account},
    {"account_notice_setting", "mod_updates", {}, Row::Account},
    {"account_notice_setting", "overlay", {}, Row::Account},
}};
// Compares the number of alternatives with the array's declared size. That each entry names the
// right column is not checked by the compiler, so a new one must go in at its own number, as the
// resolution pair sits at 6.
static_assert(setting::change_count == kTargets.size());

// Each alternative's own number is its position in the list, so that
// kTargets is looked up by index().
template <std::size_t... I>
constexpr bool numbered_in_order(std::index_sequence<I...>) {
    // Swapping NoSplash and NoPause in AllChanges, for example, would compare 1 with 0 at the
    // first place and stop the build.
    return ((setting::ChangeAt<I>::index == static_cast<int>(I)) && ...);
}
static_assert(numbered_in_order(std::make_index_sequence<setting::change_count>{}));

// The tables written through their account-row statements; the others have
// the one row id = 1.
constexpr std::array<std::string_view, 6> kPerAccountTables = {
    "launch_option_setting", "mod_backup_setting",      "mod_fix_setting",
    "mouse_setting",         "discord_account_setting", "account_notice_setting"};

// Decides how write_setting finds the row: by account_id for the listed tables, by id = 1 for the
// rest. mod_backup_setting is listed although its settings are Row::Global, because its global row
// is the one with a NULL account_id.
bool is_per_account(std::string_view table) {
    return std::find(kPerAccountTables.begin(), kPerAccountTables.end(), table) !=
           kPerAccountTables.end();
}

// Binds the change's value as ?1 (and ?2 for the resolution pair); gives
// the number of parameters bound.
template <class C>
int bind_value(Statement& s, const C& change) {
    using V = typename C::value_type;
    if constexpr (std::is_same_v<V, Resolution>) {
        // Both columns are written in either case, so clearing the resolution never leaves an old
        // width or height behind.
        if (change.value) {
            s.bind(1, change.value->width);
            s.bind(2, change.value->height);
        } else {
            s.bind(1, nullptr);
            s.bind(2, nullptr);
        }
        return 2;
    } else {
        // The optional is passed whole, so an absent value is stored as NULL without a branch
        // here.
        s.bind(1, change.value);
        return 1;
    }
}

} // namespace

void write_setting(Connection& c, std::optional<std::int64_t> account,
                   const SettingChange& change) {
    // SettingChange's constructor accepts only numbers below change_count, which equals the size
    // of kTargets, so the lookup stays in range.
    const Target& t = kTargets[change.index()];
    // SQL parameters can stand for values but not for column names, so the names are formatted in.
    // For number 6 the result is resolution_width = ?1, resolution_height = ?2.
    std::string assignments = fmt::format("{} = ?1", t.column);
    if (!t.second_column.empty())
        assignments += fmt::format(", {} = ?2", t.second_column);
    // The account parameter comes after the values, so it is ?2 for most settings and ?3 for the
    // resolution.
    const int pairs = t.second_column.empty() ? 1 : 2;

    if (is_per_account(t.table)) {
        // Row::Global drops the caller's account: saving ModBackupDirectory for account 7 still
        // writes the row whose account_id is NULL.
        std::optional<std::int64_t> row_account =
            t.row == Row::Account ? account : std::optional<std::int64_t>();
        // Creates the row with every setting NULL when it is missing.
        c.execute(fmt::format("INSERT INTO {0} (account_id) SELECT ?1 WHERE NOT EXISTS "
                              "(SELECT 1 FROM {0} WHERE ifnull(account_id, 0) = ifnull(?1, 0))",
                              t.table),
                  row_account);
        // NULL = NULL is not true in SQL, so a plain comparison would never find the global row.
        // ifnull turns NULL into 0 on both sides, in the insert above as well, which relies on 0
        // not being used as an account id.
        auto s =
            c.prepare(fmt::format("UPDATE {} SET {} WHERE ifnull(account_id, 0) = ifnull(?{}, 0)",
                                  t.table, assignments, pairs + 1));
        // visit calls the lambda once, with the alternative's own type, which lets bind_value
        // choose its branch at compile time.
        change.visit([&](const auto& v) { bind_value(s, v); });
        s.bind(pairs + 1, row_account);
        s.run();
    } else {
        // An existing row is left as it is, so its other settings survive. The update below then
        // finds a row even on the first save.
        c.execute(fmt::format("INSERT OR IGNORE INTO {} (id) VALUES (1)", t.table));
        auto s = c.prepare(fmt::format("UPDATE {} SET {} WHERE id = 1", t.table, assignments));
        change.visit([&](const auto& v) { bind_value(s, v); });
        s.run();
    }
}

boost::asio::awaitable<DbResult<void>>
save_setting(const DatabaseService& db, std::optional<std::int64_t> account, SettingChange change) {
    // The body owns its account and change, so it does not depend on this coroutine's parameters
    // once db.write has it.
    auto body = [account, change = std::move(change)](Connection& c) -> DbResult<void> {
        // write_setting throws on failure, so the empty success result is reached only after both
        // statements have run.
        write_setting(c, account, change);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

} // namespace tarnik::db

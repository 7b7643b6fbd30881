/*
 * Reads the stored settings into one Settings value. load_settings passes select_settings to the
 * database service as the body of a read request, and select_settings runs one SELECT per table on
 * that request's connection. Tables with the single row id = 1 fill their part of the result
 * directly, while tables keyed by account_id go through per_account, which sorts rows into a
 * global one and a map. The column readers turn NULL into an absent optional, so no default is
 * chosen here. Columns are read by position, so a SELECT list and the indexes after it must change
 * together.
 */
#include "db/src/settings.hpp"

#include "db/src/service.hpp"

#include <glib.h>

#include <fmt/format.h>

namespace tarnik::db {

namespace {

// Column readers: NULL is absent; a value of another storage class fails.
std::optional<std::int64_t> integer(const Statement& s, int col) {
    return s.opt_i64(col);
}

std::optional<bool> flag(const Statement& s, int col) {
    auto v = s.opt_i64(col);
    if (!v)
        return std::nullopt;
    // Any nonzero integer counts as true: 0 gives false, 1 and 2 both give true. Absent stays
    // distinct from false, because PerAccount::resolve falls back to the global row only for an
    // absent field.
    return *v != 0;
}

std::optional<std::string> text(const Statement& s, int col) {
    auto v = s.opt_text(col);
    // The length is passed explicitly, so the check covers the whole value, and a zero byte inside
    // it makes it invalid instead of ending the text early.
    if (v && !g_utf8_validate_len(v->data(), v->size(), nullptr))
        throw DbException(
            DbError::binding(fmt::format("column {} holds text that isn't UTF-8", col)));
    return v;
}

std::optional<std::filesystem::path> path(const Statement& s, int col) {
    // A path is read as text first, so it passes the same UTF-8 check before it is converted.
    auto v = text(s, col);
    if (!v)
        return std::nullopt;
    return std::filesystem::path(std::move(*v));
}

// Places one row of a per-account table: a NULL account is the global row;
// a later row of the same account replaces an earlier one.
template <class R>
void place(PerAccount<R>& out, std::optional<std::int64_t> account, R row) {
    if (account)
        out.accounts.insert_or_assign(*account, std::move(row));
    else
        out.global = std::move(row);
}

// Runs sql, which must select account_id as column 0, and lets read_row build an R from the
// columns after it. A table without rows gives a global R with its fields absent and an empty map.
template <class R, class F>
PerAccount<R> per_account(Connection& c, std::string_view sql, F read_row) {
    PerAccount<R> out;
    auto s = c.prepare(sql);
    // The queries have no ORDER BY, so if two rows share an account, the one SQLite returns last
    // is kept.
    while (s.step()) {
        auto account = s.opt_i64(0);
        place(out, account, read_row(s));
    }
    return out;
}

} // namespace

// Opens no transaction itself, so the tables are sure to agree with each other only when the
// caller holds one. The result is built in a local, so an exception from any table leaves the
// caller with nothing half filled.
Settings select_settings(Connection& c) {
    Settings out;

    {
        auto s = c.prepare("SELECT trouble FROM launch_setting WHERE id = 1");
        // A missing row leaves trouble absent, just as a stored NULL does.
        if (s.step())
            out.trouble = text(s, 0);
    }

    out.launch_option_setting = per_account<LaunchOptionSettings>(
        c,
        "SELECT account_id, no_splash, no_pause, no_pause_mode, no_benchmark, script_debug, "
        "force_window, resolution_width, resolution_height, extra_args FROM launch_option_setting",
        [](const Statement& s) {
            LaunchOptionSettings r;
            r.no_splash = flag(s, 1);
            r.no_pause = flag(s, 2);
            r.no_pause_mode = integer(s, 3);
            r.no_benchmark = flag(s, 4);
            r.script_debug = flag(s, 5);
            r.force_window = flag(s, 6);
            // The size counts only as a pair. A row with width 1920 and a NULL height leaves
            // resolution absent, so resolve takes the global row's whole size instead of mixing a
            // width from one row with a height from another.
            auto width = integer(s, 7);
            auto height = integer(s, 8);
            if (width && height)
                r.resolution = Resolution{*width, *height};
            r.extra_args = text(s, 9);
            return r;
        });

    {
        // This list has its own order, separate from kTargets in settings_save.cpp:
        // mod_check_interval_min is column 1 here but number 14 there. Inserting a column in the
        // middle shifts each index after it, while appending one leaves them alone.
        auto s = c.prepare(
            "SELECT refresh_interval_s, mod_check_interval_min, refresh_concurrency, "
            "check_for_updates, log_level, register_tnk_file, register_tnk_protocol, "
            "first_setup_done, start_with_windows, close_to_tray, update_track, tour_done, "
            "tray_note_shown, crash_dismissed_at, funding_notice_shown, mod_check_at, "
            "log_level_user_set FROM app_setting WHERE id = 1");
        if (s.step()) {
            auto& a = out.app_setting;
            a.refresh_interval_s = integer(s, 0);
            a.mod_check_interval_min = integer(s, 1);
            a.refresh_concurrency = integer(s, 2);
            a.check_for_updates = flag(s, 3);
            a.log_level = text(s, 4);
            a.register_tnk_file = flag(s, 5);
            a.register_tnk_protocol = flag(s, 6);
            a.first_setup_done = flag(s, 7);
            a.start_with_windows = flag(s, 8);
            a.close_to_tray = flag(s, 9);
            a.update_track = text(s, 10);
            a.tour_done = flag(s, 11);
            a.tray_note_shown = flag(s, 12);
            a.crash_dismissed_at = integer(s, 13);
            a.funding_notice_shown = flag(s, 14);
            a.mod_check_at = integer(s, 15);
            a.log_level_user_set = flag(s, 16);
        }
    }

    {
        auto s = c.prepare("SELECT theme_mode, accent_name, language, use_system_language, locale, "
                           "use_system_locale, clock_24h, nav_labels FROM appearance_setting "
                           "WHERE id = 1");
        // The row need not exist yet: write_setting creates it on the first save of one of its
        // settings, and until then the fields stay absent.
        if (s.step()) {
            auto& a = out.appearance_setting;
            a.theme_mode = text(s, 0);
            a.accent_name = text(s, 1);
            a.language = text(s, 2);
            // Read independently of language, so a stored language is still reported when this
            // flag is true. Which of the two wins is left to the consumer, and the same goes for
            // locale.
            a.use_system_language = flag(s, 3);
            a.locale = text(s, 4);
            a.use_system_locale = flag(s, 5);
            a.clock_24h = flag(s, 6);
            a.nav_labels = flag(s, 7);
        }
    }

    {
        auto s = c.prepare(
            "SELECT steam, dayz, profiles, enhanced_profiles FROM path_setting WHERE id = 1");
        if (s.step()) {
            auto& p = out.path_setting;
            // Paths are only converted, not looked up on disk, so a stored folder that has since
            // been removed still comes back.
            p.steam = path(s, 0);
            p.dayz = path(s, 1);
            p.profiles = path(s, 2);
            p.enhanced_profiles = path(s, 3);
        }
    }

    out.discord_account_setting = per_account<DiscordAccountSettings>(
        c, "SELECT account_id, enabled, show_server, show_playing FROM discord_account_setting",
        [](const Statement& s) {
            // The braces fill the struct in its member order. All three members are optional
            // flags, so swapping two columns or members would still compile and silently exchange
            // their meaning.
            return DiscordAccountSettings{flag(s, 1), flag(s, 2), flag(s, 3)};
        });

    out.account_notice_setting = per_account<AccountNoticeSettings>(
        c, "SELECT account_id, mod_updates, overlay FROM account_notice_setting",
        [](const Statement& s) {
            return AccountNoticeSettings{flag(s, 1), flag(s, 2)};
        });

    out.mod_fix_setting = per_account<ModFixSettings>(
        c, "SELECT account_id, behaviour, auto_launch FROM mod_fix_setting",
        [](const Statement& s) {
            // behaviour is handed on as the stored integer, with no range check here.
            return ModFixSettings{integer(s, 1), flag(s, 2)};
        });

    out.mouse_setting = per_account<MouseSettings>(
        c, "SELECT account_id, double_click, middle_click FROM mouse_setting",
        [](const Statement& s) {
            return MouseSettings{text(s, 1), text(s, 2)};
        });

    out.servers_view = per_account<ServersViewChoices>(
        c,
        "SELECT account_id, sort, descending, cards, chip_pve, chip_pvp, chip_zones, "
        "chip_weekend, chip_roleplay, chip_wipe, hide_full, hide_passworded, map, perspective, "
        "max_ping, group_id, selected_server FROM servers_view",
        [](const Statement& s) {
            ServersViewChoices r;
            r.sort = text(s, 1);
            r.descending = flag(s, 2);
            r.cards = flag(s, 3);
            // The six chip columns are adjacent, so chips[i] is column 4 + i: chip_pve is 4,
            // chip_wipe is 9, and hide_full follows at 10. Another chip would need a longer array,
            // a higher loop bound and a shift of the indexes below.
            for (int i = 0; i < 6; ++i)
                r.chips[static_cast<std::size_t>(i)] = flag(s, 4 + i);
            r.hide_full = flag(s, 10);
            r.hide_passworded = flag(s, 11);
            r.map = text(s, 12);
            r.perspective = text(s, 13);
            r.max_ping = integer(s, 14);
            r.group_id = integer(s, 15);
            r.selected_server = integer(s, 16);
            return r;
        });

    out.mods_view = per_account<ModsViewChoices>(
        c, "SELECT account_id, sort, descending, chip FROM mods_view", [](const Statement& s) {
            // chip is a single number here, unlike servers_view, which has one flag column per
            // chip.
            return ModsViewChoices{text(s, 1), flag(s, 2), integer(s, 3)};
        });

    // Account rows are read when the table holds them, although write_setting writes only this
    // table's global row.
    out.mod_backup_setting = per_account<ModBackupSettings>(
        c, "SELECT account_id, enabled, directory, auto_clean, clean_days FROM mod_backup_setting",
        [](const Statement& s) {
            return ModBackupSettings{flag(s, 1), path(s, 2), flag(s, 3), integer(s, 4)};
        });

    // player_setting, like servers_view and mods_view, has no entry in kTargets, so save_setting
    // cannot change it.
    out.player_setting =
        per_account<PlayerSetting>(c, "SELECT account_id, player_name FROM player_setting",
                                   [](const Statement& s) { return PlayerSetting{text(s, 1)}; });

    return out;
}

// db is kept by reference while the coroutine is suspended, so it must outlive the awaited load.
// select_settings reports failure by throwing, so the lambda itself only wraps a finished value.
boost::asio::awaitable<DbResult<Settings>> load_settings(const DatabaseService& db) {
    co_return co_await db.read(
        [](Connection& c) -> DbResult<Settings> { return select_settings(c); });
}

} // namespace tarnik::db

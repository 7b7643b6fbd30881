/*
 * Reads and writes the rows of steam_account, and holds the checks a player name passes before it
 * is stored. The coroutines do their argument checks and trimming first, then hand a lambda that
 * owns its values to the database service, which supplies the connection: `read` for the list,
 * `write` for the changes. Both the list and the activation select the same columns and build
 * their records through one row reader. Refused input comes back as an error result without
 * reaching the database.
 */
#include "db/src/accounts.hpp"

#include "db/src/identity_text.hpp"
#include "db/src/servers_text.hpp"
#include "db/src/service.hpp"

#include <fmt/format.h>

#include <limits>

namespace tarnik::db {

namespace {

// The order is a contract with steam_account_from_row, which reads by position: a column added or
// moved here must move there too.
constexpr std::string_view kAccountColumns =
    "id, steam_id, display_name, is_active, default_name, profile_path";

DbError too_long() {
    return DbError::refused(
        fmt::format("a player name is at most {} characters", kMaxPlayerNameChars));
}

} // namespace

SteamAccount steam_account_from_row(const Statement& row) {
    SteamAccount a;
    a.id = row.i64(0);
    auto steam_id = row.i64(1);
    // A plain cast would wrap a negative value: -1 would become 18446744073709551615.
    a.steam_id = steam_id < 0 ? 0 : static_cast<std::uint64_t>(steam_id);
    a.display_name = row.text(2);
    a.is_active = row.i64(3) != 0;
    a.default_name = row.opt_text(4);
    a.profile_path = row.opt_text(5);
    return a;
}

boost::asio::awaitable<DbResult<std::vector<SteamAccount>>>
load_steam_accounts(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<SteamAccount>> {
        std::vector<SteamAccount> out;
        auto s = c.prepare(fmt::format(
            "SELECT {} FROM steam_account ORDER BY is_active DESC, id ASC", kAccountColumns));
        while (s.step())
            out.push_back(steam_account_from_row(s));
        return out;
    });
}

boost::asio::awaitable<DbResult<SteamAccount>> activate_steam_account(const DatabaseService& db,
                                                                      std::uint64_t steam_id,
                                                                      std::string display_name) {
    // SQLite integers are signed 64-bit, so 9223372036854775807 is the largest ID that passes; one
    // more would turn negative in the cast below.
    if (steam_id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        co_return err(DbError::refused(fmt::format("Steam ID {} out of range", steam_id)));
    const auto id = static_cast<std::int64_t>(steam_id);
    auto body = [id, steam_id,
                 name = std::move(display_name)](Connection& c) -> DbResult<SteamAccount> {
        // On a conflict `excluded` is the row that would have been inserted; only the name can
        // change, so a known account keeps its id and created_at.
        c.execute("INSERT INTO steam_account (steam_id, display_name, created_at) "
                  "VALUES (?1, ?2, ?3) ON CONFLICT (steam_id) DO UPDATE SET display_name = "
                  "CASE WHEN excluded.display_name <> '' THEN excluded.display_name "
                  "ELSE display_name END",
                  id, name, now_unix_ms());
        // The comparison gives 1 for the matching row and 0 for the others, so one statement moves
        // the flag. It has to follow the insert, or a new account would not be flagged.
        c.execute("UPDATE steam_account SET is_active = (steam_id = ?1)", id);
        // Read back because the id and a kept name are known only to the table.
        auto s = c.query(
            fmt::format("SELECT {} FROM steam_account WHERE steam_id = ?1", kAccountColumns), id);
        if (!s.step())
            return err(DbError::refused(fmt::format("Steam account {} wasn't saved", steam_id)));
        return steam_account_from_row(s);
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>>
set_default_player_name(const DatabaseService& db, std::int64_t account_id, std::string name) {
    auto trimmed = trim_white_space(name);
    if (!player_name_fits(trimmed))
        co_return err(too_long());
    // Stays empty for a blank name, so that clearing stores no value rather than an empty text.
    std::optional<std::string> value;
    if (!trimmed.empty())
        value = std::string(trimmed);
    auto body = [account_id, value = std::move(value)](Connection& c) -> DbResult<void> {
        c.execute("UPDATE steam_account SET default_name = ?2 WHERE id = ?1", account_id, value);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>>
update_steam_account(const DatabaseService& db, std::int64_t account_id,
                     std::optional<std::string> display_name,
                     std::optional<std::string> profile_path) {
    // A blank name ends up like an absent one, so the body has a single case to test.
    std::optional<std::string> name;
    if (display_name) {
        auto trimmed = trim_white_space(*display_name);
        if (!trimmed.empty())
            name = std::string(trimmed);
    }
    auto body = [account_id, name = std::move(name),
                 folder = std::move(profile_path)](Connection& c) -> DbResult<void> {
        if (name)
            c.execute("UPDATE steam_account SET display_name = ?2 WHERE id = ?1", account_id,
                      *name);
        if (folder)
            c.execute("UPDATE steam_account SET profile_path = ?2 WHERE id = ?1", account_id,
                      *folder);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

DbResult<std::string> validate_player_name(std::string_view name) {
    auto trimmed = trim_white_space(name);
    // Blank is an error here, whereas set_default_player_name takes it as a request to clear.
    if (trimmed.empty())
        return err(DbError::refused("a player name can't be empty"));
    if (!player_name_fits(trimmed))
        return err(too_long());
    return std::string(trimmed);
}

} // namespace tarnik::db

/*
 * Reads and writes the kept player names and the name and folder choices per server and group.
 * Each function packs its SQL and arguments into a body that takes a Connection and hands it to
 * the database service's read or write, so statements that belong together sit in one body. Blank
 * stored values are turned into absent ones on reading, not on writing. Name matches use NOCASE,
 * which folds only A to Z, so changing or deleting a name also reaches choices spelled in another
 * case.
 */
#include "db/src/identity.hpp"

#include "db/src/identity_text.hpp"
#include "db/src/service.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace tarnik::db {

namespace {

// The two tables whose rows choose a name per server or per group.
constexpr std::array<std::string_view, 2> kChoiceTables = {"server_profile_choice",
                                                           "group_profile_choice"};

// Maps blank text to absent so that callers need a single test for "not chosen"; text that isn't
// blank passes through untrimmed.
std::optional<std::string> chosen(std::optional<std::string> v) {
    if (v && is_blank(*v))
        return std::nullopt;
    return v;
}

// One column of a server's own choice row, blank as absent.
boost::asio::awaitable<DbResult<std::optional<std::string>>>
load_server_choice(const DatabaseService& db, std::string_view column, std::int64_t account_id,
                   std::int64_t server_id) {
    // SQLite can't bind an identifier as a parameter, so the column name is formatted into the
    // text. It must therefore come from a literal in this file, never from user input; the ids are
    // still bound.
    auto sql = fmt::format(
        "SELECT {} FROM server_profile_choice WHERE account_id = ?1 AND server_id = ?2", column);
    auto body = [sql = std::move(sql), account_id,
                 server_id](Connection& c) -> DbResult<std::optional<std::string>> {
        auto s = c.query(sql, account_id, server_id);
        // No row for this account and server means that nothing was ever chosen, which is the same
        // answer as NULL or blank.
        if (!s.step())
            return std::optional<std::string>();
        return chosen(s.opt_text(0));
    };
    co_return co_await db.read(std::move(body));
}

// Inserts the choice row or, when the account and server already have one, updates just the given
// column. Setting a folder on a row that holds a name thus keeps the name, and on a new row the
// column not named gets its schema default. Clearing a choice stores NULL and leaves the row in
// place.
boost::asio::awaitable<DbResult<void>>
set_server_choice(const DatabaseService& db, std::string_view column, std::int64_t account_id,
                  std::int64_t server_id, std::optional<std::string> value) {
    auto sql = fmt::format("INSERT INTO server_profile_choice (account_id, server_id, {0}) "
                           "VALUES (?1, ?2, ?3) ON CONFLICT (account_id, server_id) "
                           "DO UPDATE SET {0} = excluded.{0}",
                           column);
    // The body owns its SQL and value, because it outlives the expression that builds it and runs
    // when the service calls it.
    auto body = [sql = std::move(sql), account_id, server_id,
                 value = std::move(value)](Connection& c) -> DbResult<void> {
        c.execute(sql, account_id, server_id, value);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

// Collects the names of this account's servers and groups whose choice is `name` in any ASCII
// case. UNION ALL keeps duplicates, so two servers that share a name are both listed; a plain
// UNION would merge them.
std::vector<std::string> load_name_users(Connection& c, std::int64_t account_id,
                                         const std::string& name) {
    std::vector<std::string> out;
    auto s =
        c.query("SELECT s.name FROM server_profile_choice c JOIN server s ON s.id = c.server_id "
                "WHERE c.account_id = ?1 AND c.name_override = ?2 COLLATE NOCASE "
                "UNION ALL "
                "SELECT g.name FROM group_profile_choice c "
                "JOIN server_group g ON g.id = c.group_id "
                "WHERE c.account_id = ?1 AND c.name_override = ?2 COLLATE NOCASE",
                account_id, name);
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

} // namespace

boost::asio::awaitable<DbResult<std::vector<std::string>>>
load_player_names(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<std::string>> {
        std::vector<std::string> out;
        auto s = c.prepare("SELECT name FROM player_name ORDER BY name COLLATE NOCASE");
        while (s.step())
            out.push_back(s.text(0));
        return out;
    });
}

boost::asio::awaitable<DbResult<void>> add_player_name(const DatabaseService& db,
                                                       std::string name) {
    auto body = [name = std::move(name)](Connection& c) -> DbResult<void> {
        // The conflict clause turns a repeated name into a no-op instead of a constraint error, so
        // callers needn't look for it first.
        c.execute("INSERT INTO player_name (name) VALUES (?1) ON CONFLICT (name) DO NOTHING", name);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>> delete_player_name(const DatabaseService& db,
                                                          std::string name) {
    auto body = [name = std::move(name)](Connection& c) -> DbResult<void> {
        // NOCASE removes every spelling at once: deleting "bob" also takes "Bob" and "BOB" off the
        // list.
        c.execute("DELETE FROM player_name WHERE name = ?1 COLLATE NOCASE", name);
        // Choices hold the name as text, so they would go on naming a deleted entry unless cleared
        // here. No account filter is used because the list is shared by all accounts. Only the
        // name is cleared; a folder chosen in the same row stays.
        for (auto table : kChoiceTables)
            c.execute(fmt::format("UPDATE {} SET name_override = NULL "
                                  "WHERE name_override = ?1 COLLATE NOCASE",
                                  table),
                      name);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

// Swaps the account's default with a name from the list in an order that matters: read the old
// default, put it back in the list, store the new one, then take the new one off the list.
boost::asio::awaitable<DbResult<void>>
make_default_player_name(const DatabaseService& db, std::int64_t account_id, std::string name) {
    auto body = [account_id, name = std::move(name)](Connection& c) -> DbResult<void> {
        // Has to be read before the UPDATE below overwrites it. A missing account row and a NULL
        // default both leave `previous` empty, and then nothing goes back into the list.
        auto old = c.query("SELECT default_name FROM steam_account WHERE id = ?1", account_id);
        std::optional<std::string> previous;
        if (old.step())
            previous = old.opt_text(0);
        if (previous && !is_blank(*previous))
            c.execute("INSERT INTO player_name (name) VALUES (?1) ON CONFLICT (name) DO NOTHING",
                      *previous);
        c.execute("UPDATE steam_account SET default_name = ?2 WHERE id = ?1", account_id, name);
        // Runs after the old default was put back, so a change of case alone leaves no leftover:
        // going from "Bob" to "bob" first inserts "Bob", then this delete removes it again.
        c.execute("DELETE FROM player_name WHERE name = ?1 COLLATE NOCASE", name);
        // Unlike a deletion, this touches one account's choices only, since other accounts may
        // have a different default and still want this name.
        for (auto table : kChoiceTables)
            c.execute(fmt::format("UPDATE {} SET name_override = NULL "
                                  "WHERE account_id = ?1 AND name_override = ?2 COLLATE NOCASE",
                                  table),
                      account_id, name);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<std::optional<std::string>>>
load_server_name_override(const DatabaseService& db, std::int64_t account_id,
                          std::int64_t server_id) {
    co_return co_await load_server_choice(db, "name_override", account_id, server_id);
}

boost::asio::awaitable<DbResult<std::optional<std::string>>>
load_server_profile_folder(const DatabaseService& db, std::int64_t account_id,
                           std::int64_t server_id) {
    co_return co_await load_server_choice(db, "profile_path", account_id, server_id);
}

boost::asio::awaitable<DbResult<void>>
set_server_name_override(const DatabaseService& db, std::int64_t account_id, std::int64_t server_id,
                         std::optional<std::string> name_override) {
    co_return co_await set_server_choice(db, "name_override", account_id, server_id,
                                         std::move(name_override));
}

boost::asio::awaitable<DbResult<void>>
set_server_profile_folder(const DatabaseService& db, std::int64_t account_id,
                          std::int64_t server_id, std::optional<std::string> profile_path) {
    co_return co_await set_server_choice(db, "profile_path", account_id, server_id,
                                         std::move(profile_path));
}

// Merges the server's row with its group's, field by field. With a server name "Ann" and a blank
// server folder, and a group name "Bob" and folder "/p", the result is "Ann" with "/p". A field
// set in neither stays absent, leaving the account's own value to the caller.
boost::asio::awaitable<DbResult<IdentityChoice>>
load_server_identity_choice(const DatabaseService& db, std::int64_t account_id,
                            std::int64_t server_id, std::optional<std::int64_t> group_id) {
    auto body = [account_id, server_id, group_id](Connection& c) -> DbResult<IdentityChoice> {
        IdentityChoice own;
        auto s = c.query("SELECT name_override, profile_path FROM server_profile_choice "
                         "WHERE account_id = ?1 AND server_id = ?2",
                         account_id, server_id);
        if (s.step())
            own = IdentityChoice{chosen(s.opt_text(0)), chosen(s.opt_text(1))};
        IdentityChoice group;
        // Without a group id the second query is skipped and `group` stays empty, so only the
        // server's own choices count.
        if (group_id) {
            auto g = c.query("SELECT name_override, profile_path FROM group_profile_choice "
                             "WHERE account_id = ?1 AND group_id = ?2",
                             account_id, *group_id);
            if (g.step())
                group = IdentityChoice{chosen(g.opt_text(0)), chosen(g.opt_text(1))};
        }
        return IdentityChoice{own.name_override ? own.name_override : group.name_override,
                              own.profile_path ? own.profile_path : group.profile_path};
    };
    co_return co_await db.read(body);
}

// Gives the default name and, for every other kept name, where this account uses it.
boost::asio::awaitable<DbResult<IdentityNames>> load_identity_names(const DatabaseService& db,
                                                                    std::int64_t account_id) {
    auto body = [account_id](Connection& c) -> DbResult<IdentityNames> {
        IdentityNames out;
        auto d = c.query("SELECT default_name FROM steam_account WHERE id = ?1", account_id);
        if (d.step())
            out.default_name = chosen(d.opt_text(0));
        // The names are gathered first, then each gets its own lookup, so the number of queries
        // grows with the length of the list.
        std::vector<std::string> names;
        auto s = c.prepare("SELECT name FROM player_name ORDER BY name COLLATE NOCASE");
        while (s.step())
            names.push_back(s.text(0));
        for (auto& name : names) {
            // The default is reported separately, so the same name in another ASCII case is left
            // out of the list too; with no default set, nothing is skipped.
            if (out.default_name && names_equal(name, *out.default_name))
                continue;
            // Must come before the next line, which moves `name` away.
            auto users = load_name_users(c, account_id, name);
            out.names.push_back(NameUse{std::move(name), std::move(users)});
        }
        return out;
    };
    co_return co_await db.read(body);
}

// Lists groups before servers, each part sorted by name. The ifnull turns a NULL folder into '' so
// that the blank test drops it, and the inner joins drop choices whose group or server row is
// gone.
boost::asio::awaitable<DbResult<std::vector<ProfileFolderUse>>>
load_profile_folder_uses(const DatabaseService& db, std::int64_t account_id) {
    auto body = [account_id](Connection& c) -> DbResult<std::vector<ProfileFolderUse>> {
        std::vector<ProfileFolderUse> out;
        // SQLite's trim() takes only spaces off, so a folder of tabs counts
        // as set here.
        auto g = c.query("SELECT g.id, g.name, c.profile_path, "
                         "(SELECT count(*) FROM server s WHERE s.group_id = g.id) "
                         "FROM group_profile_choice c JOIN server_group g ON g.id = c.group_id "
                         "WHERE c.account_id = ?1 AND trim(ifnull(c.profile_path, '')) <> '' "
                         "ORDER BY g.name COLLATE NOCASE",
                         account_id);
        while (g.step())
            out.push_back(ProfileFolderUse{true, g.i64(0), g.text(1), g.text(2), g.i64(3)});
        auto s = c.query("SELECT s.id, s.name, c.profile_path "
                         "FROM server_profile_choice c JOIN server s ON s.id = c.server_id "
                         "WHERE c.account_id = ?1 AND trim(ifnull(c.profile_path, '')) <> '' "
                         "ORDER BY s.name COLLATE NOCASE",
                         account_id);
        // The trailing 0 is the server count, which has a meaning only for groups.
        while (s.step())
            out.push_back(ProfileFolderUse{false, s.i64(0), s.text(1), s.text(2), 0});
        return out;
    };
    co_return co_await db.read(body);
}

} // namespace tarnik::db

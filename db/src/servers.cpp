/*
 * Loads saved servers in two stages and offers two lookups by address or id. One SELECT joins each
 * server with its last query results; read_saved_server_row copies a result row into plain fields
 * by column position, and check_saved_server_row then validates ports and enumeration texts to
 * build the typed record. select_saved_servers runs this chain row by row on a given connection,
 * and load_saved_servers wraps it in a database read.
 */
#include "db/src/servers.hpp"

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <fmt/format.h>

namespace tarnik::db {

namespace {

// The column order is a contract with read_saved_server_row, which reads by number: 0 to 20 and 33
// to 35 come from server, 21 to 32 from server_last_known. Add new columns at the end, or the
// later numbers shift. The LEFT JOIN keeps servers that have no last-known row, with NULL in those
// columns, and the id settles equal custom_order values.
constexpr std::string_view kSelectSavedServers =
    "SELECT s.id, s.address, s.game_port, s.query_port, s.name, s.name_source, s.group_id, "
    "s.branch, s.wipe_at, s.address_changes, s.reboot_last_at, s.reboot_interval_minutes, "
    "s.reboot_base_time_local, s.reboot_show_countdown, s.fix_mods_override, "
    "s.auto_launch_after_fix, s.password_state, s.notes, s.custom_order, s.last_played_at, "
    "s.created_at, k.map, k.players, k.max_players, k.version, k.keywords, k.server_time, "
    "k.time_acceleration, k.night_time_acceleration, k.required_dlc_flags, "
    "k.last_reachable_at, k.queried_at, k.mods_fetched_at, s.mode, s.extra_args, "
    "s.auto_launch_override "
    "FROM server s LEFT JOIN server_last_known k ON k.server_id = s.id "
    "ORDER BY s.custom_order, s.id";

bool server_flag(const Statement& s, int col) {
    return s.i64(col) != 0;
}

// Keeps NULL apart from a stored 0: the first means no override, the second an override set to
// false.
std::optional<bool> opt_flag(const Statement& s, int col) {
    auto v = s.opt_i64(col);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

} // namespace

SavedServerRow read_saved_server_row(const Statement& s) {
    SavedServerRow r;
    r.id = s.i64(0);
    r.address = s.text(1);
    r.game_port = s.i64(2);
    r.query_port = s.opt_i64(3);
    r.name = s.text(4);
    r.name_source = s.text(5);
    r.group_id = s.opt_i64(6);
    r.branch = s.i64(7);
    r.wipe_at = s.opt_i64(8);
    r.address_changes = s.text(9);
    r.reboot_last_at = s.opt_i64(10);
    r.reboot_interval_minutes = s.opt_i64(11);
    r.reboot_base_time_local = s.opt_text(12);
    r.reboot_show_countdown = server_flag(s, 13);
    r.fix_mods_override = s.opt_i64(14);
    r.auto_launch_after_fix = server_flag(s, 15);
    r.password_state = s.text(16);
    r.notes = s.text(17);
    r.custom_order = s.i64(18);
    r.last_played_at = s.opt_i64(19);
    r.created_at = s.i64(20);
    // These three stand after the last-known columns in the SELECT, hence the jump from 20 to 33.
    r.mode = s.opt_i64(33);
    r.extra_args = s.text(34);
    r.auto_launch_override = opt_flag(s, 35);
    auto& k = r.last_known;
    k.map = s.opt_text(21);
    k.players = s.opt_i64(22);
    k.max_players = s.opt_i64(23);
    k.version = s.opt_text(24);
    k.keywords = s.opt_text(25);
    k.server_time = s.opt_text(26);
    k.time_acceleration = s.opt_f64(27);
    k.night_time_acceleration = s.opt_f64(28);
    k.required_dlc_flags = s.opt_i64(29);
    k.last_reachable_at = s.opt_i64(30);
    k.queried_at = s.opt_i64(31);
    k.mods_fetched_at = s.opt_i64(32);
    return r;
}

// Takes the row by value so that its texts can be moved into the result. The checks run in a fixed
// order and the first failure is the one reported. Ports arrive as 64-bit numbers so that a stored
// 70000 reaches validate_port whole; cut to 16 bits beforehand it would pass for 4464.
DbResult<SavedServer> check_saved_server_row(SavedServerRow row) {
    auto game_port = validate_port(row.game_port, "game port");
    if (!game_port)
        return err(std::move(game_port).error());
    std::optional<std::uint16_t> query_port;
    // A missing query port is valid and stays empty; only a stored one is checked.
    if (row.query_port) {
        auto q = validate_port(*row.query_port, "query port");
        if (!q)
            return err(std::move(q).error());
        query_port = *q;
    }
    auto name_source = parse_name_source(row.name_source);
    if (!name_source)
        return err(std::move(name_source).error());
    auto address_changes = parse_address_changes(row.address_changes);
    if (!address_changes)
        return err(std::move(address_changes).error());
    auto password_state = parse_password_state(row.password_state);
    if (!password_state)
        return err(std::move(password_state).error());

    // Reached only once all checks have passed, so no half-filled record is ever returned.
    SavedServer s;
    s.id = row.id;
    s.address = std::move(row.address);
    s.game_port = *game_port;
    s.query_port = query_port;
    s.name = std::move(row.name);
    s.name_source = *name_source;
    s.group_id = row.group_id;
    s.branch = row.branch;
    s.wipe_at = row.wipe_at;
    s.address_changes = *address_changes;
    s.reboot_last_at = row.reboot_last_at;
    s.reboot_interval_minutes = row.reboot_interval_minutes;
    s.reboot_base_time_local = std::move(row.reboot_base_time_local);
    s.reboot_show_countdown = row.reboot_show_countdown;
    s.fix_mods_override = row.fix_mods_override;
    s.auto_launch_after_fix = row.auto_launch_after_fix;
    s.password_state = *password_state;
    s.notes = std::move(row.notes);
    s.custom_order = row.custom_order;
    s.last_played_at = row.last_played_at;
    s.created_at = row.created_at;
    s.last_known = std::move(row.last_known);
    s.mode = row.mode;
    s.extra_args = std::move(row.extra_args);
    s.auto_launch_override = row.auto_launch_override;
    return s;
}

// A failing row returns its error at once and drops the servers gathered so far, so the caller
// gets the full list or none. An empty table gives an empty list, not an error.
DbResult<std::vector<SavedServer>> select_saved_servers(Connection& conn) {
    std::vector<SavedServer> out;
    auto s = conn.prepare(kSelectSavedServers);
    while (s.step()) {
        auto checked = check_saved_server_row(read_saved_server_row(s));
        if (!checked)
            return err(std::move(checked).error());
        out.push_back(std::move(checked).value());
    }
    return out;
}

boost::asio::awaitable<DbResult<std::vector<SavedServer>>>
load_saved_servers(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<SavedServer>> {
        return select_saved_servers(c);
    });
}

// The SQL is a plain equality, so any case folding has to come from the address column itself. The
// query port plays no part in the match.
std::optional<std::int64_t> find_saved_server_id(Connection& conn, std::string_view address,
                                                 std::uint16_t game_port) {
    return conn.query_optional<std::int64_t>(
        "SELECT id FROM server WHERE address = ?1 AND game_port = ?2", address, game_port);
}

DbResult<void> require_saved_server(Connection& conn, std::int64_t id) {
    // The id is selected only to learn whether the row exists; the test is on the optional's
    // presence, not on the value in it.
    if (!conn.query_optional<std::int64_t>("SELECT id FROM server WHERE id = ?1", id))
        return err(DbError::not_found("saved server", id));
    return Unit{};
}

} // namespace tarnik::db

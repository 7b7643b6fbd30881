/*
 * Keeps server passwords in the desktop keyring, while the server row's password_state says
 * whether there is one to ask for. Database work and keyring calls are separate steps: a read or
 * write yields a ServerKeyring with the owner key and label, and the keyring is then called with
 * those. Remembering stores the secret before writing the state, while forgetting writes the state
 * before deleting the secret. Items that earlier builds filed under the bare server id are moved
 * on loading and dropped on remembering or forgetting, but only when their label fits the server.
 */
#include "db/src/passwords.hpp"

#include "db/src/service.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <glib.h>

#include <fmt/format.h>

namespace tarnik::db {

namespace {

// The logger is looked up on the first call and reused afterwards; initialising a function-local
// static is thread-safe.
const std::shared_ptr<spdlog::logger>& passwords_log() {
    static const auto cached = log::get("tarnik_db::passwords");
    return cached;
}

// Turns the stored text into what a load answers without the keyring;
// nothing for "stored". Every text but ask, needed and stored reads as none.
std::optional<PasswordState> state_without_keyring(std::string_view text) {
    if (text == "ask")
        return PasswordState::Ask;
    if (text == "needed")
        return PasswordState::Needed;
    if (text == "stored")
        return std::nullopt;
    return PasswordState::None;
}

// Sets the state in a write of its own.
boost::asio::awaitable<DbResult<void>> write_state(const DatabaseService& db,
                                                   std::int64_t server_id, PasswordState state) {
    co_return co_await db.write([server_id, state](Connection& c) -> DbResult<void> {
        return set_password_state_sql(c, server_id, state);
    });
}

// The owner text of earlier builds: the server's id alone.
std::string legacy_owner(std::int64_t server_id) {
    // This key has no store id, so server 3 of two data folders shares the owner text "3". That is
    // why legacy_item_of checks the label before anything is moved or deleted.
    return std::to_string(server_id);
}

// The earlier builds' item of this server, when there is one and its label
// names this server; nothing when there is none, it is another's or the
// keyring can't be asked.
boost::asio::awaitable<std::optional<KeyringSecret>> legacy_item_of(const ServerKeyring& server) {
    auto fetch = fetch_keyring_item(SecretKind::ServerPassword, legacy_owner(server.server_id));
    auto item = co_await std::move(fetch);
    if (!item || !*item)
        co_return std::nullopt;
    if (!legacy_label_names_server((*item)->label, server)) {
        passwords_log()->info("an older keyring item under this server's number belongs to another "
                              "data folder's server; it is left alone server={}",
                              server.server_id);
        co_return std::nullopt;
    }
    co_return std::move(**item);
}

// Moves an earlier build's password of this server under its own key: the
// old item goes only once the new one is stored. The password as text, or
// nothing when there was none to move.
boost::asio::awaitable<std::optional<std::string>> take_legacy_password(ServerKeyring server) {
    auto legacy = legacy_item_of(server);
    auto item = co_await std::move(legacy);
    if (!item)
        co_return std::nullopt;
    // An item that isn't valid text ends the move here, and the old item stays in the keyring.
    auto text = password_from_secret(std::move(item->secret), server.server_id);
    if (!text)
        co_return std::nullopt;
    // Passes a copy of the text, because the password is still the answer after the store call,
    // whether or not that call succeeds.
    auto store = store_keyring_item(SecretKind::ServerPassword, server.owner, server.label, *text);
    auto stored = co_await std::move(store);
    if (!stored) {
        // Still readable where it is; the move is tried again at the next join.
        passwords_log()->warn("an older keyring item couldn't be moved to this data folder's key "
                              "server={} error={}",
                              server.server_id, stored.error().text);
        co_return text;
    }
    auto remove = delete_keyring_items(SecretKind::ServerPassword, legacy_owner(server.server_id));
    auto deleted = co_await std::move(remove);
    // A failed delete doesn't spoil the answer: the new item exists by now, and
    // load_server_password looks under the new key first.
    if (!deleted)
        passwords_log()->warn("an older keyring item was copied but couldn't be deleted server={} "
                              "error={}",
                              server.server_id, deleted.error().text);
    else
        passwords_log()->info(
            "a password kept by an earlier version moved to this data folder's key "
            "server={}",
            server.server_id);
    co_return text;
}

} // namespace

std::string read_store_id(Connection& conn) {
    return conn.query_one<std::string>("SELECT store_id FROM store_identity WHERE id = 1");
}

// Store id "ab12" and server 7 give "ab12/7". Items already in the keyring are found by this exact
// text, so changing the format would orphan them.
std::string server_password_owner(std::string_view store_id, std::int64_t server_id) {
    return fmt::format("{}/{}", store_id, server_id);
}

// Collects what the keyring calls need, so that they can run after the database work is over.
// Fails with not_found when the server has no row.
DbResult<ServerKeyring> read_server_keyring(Connection& conn, std::int64_t server_id) {
    // The column order matters beyond this function: keyring_label_from_row reads name, address
    // and port from columns 0, 1 and 2 of the same row.
    auto s = conn.query("SELECT name, address, game_port FROM server WHERE id = ?1", server_id);
    if (!s.step())
        return err(DbError::not_found("saved server", server_id));
    ServerKeyring k;
    k.server_id = server_id;
    k.label = keyring_label_from_row(s);
    k.name = s.text(0);
    k.address = s.text(1);
    k.game_port = s.i64(2);
    k.owner = server_password_owner(read_store_id(conn), server_id);
    return k;
}

// Accepts a label when either its ending or its beginning fits, so a server that was renamed or
// got a new address since is still recognised, but not one where both changed. For server Home at
// host alpha, port 2302, the ending is " (alpha:2302)" and the beginning "Tarnik: Home (".
bool legacy_label_names_server(std::string_view label, const ServerKeyring& server) {
    const std::string place = fmt::format(" ({}:{})", server.address, server.game_port);
    // The size check comes first because the subtraction is unsigned and would wrap round for a
    // label shorter than the ending.
    if (label.size() >= place.size() &&
        iequals_ascii(label.substr(label.size() - place.size()), place))
        return true;
    // The " (" after the name keeps Home from matching a label for Home 2. An empty name is ruled
    // out below, as it would fit the label of every other nameless server.
    const std::string named = fmt::format("Tarnik: {} (", server.name);
    return !server.name.empty() && label.starts_with(named);
}

// Deletes the earlier build's item only after legacy_item_of has tied it to this server. A failure
// is just logged, so callers go on as if it had worked.
boost::asio::awaitable<void> drop_legacy_password(ServerKeyring server) {
    auto legacy = legacy_item_of(server);
    auto item = co_await std::move(legacy);
    if (!item)
        co_return;
    auto remove = delete_keyring_items(SecretKind::ServerPassword, legacy_owner(server.server_id));
    auto deleted = co_await std::move(remove);
    if (!deleted)
        passwords_log()->warn(
            "couldn't delete an older keyring item of this server server={} error={}",
            server.server_id, deleted.error().text);
}

DbResult<void> set_password_state_sql(Connection& conn, std::int64_t server_id,
                                      PasswordState state) {
    // No changed row means no server has this id, which is reported as an error and not passed
    // over silently.
    if (conn.execute("UPDATE server SET password_state = ?2 WHERE id = ?1", server_id,
                     to_text(state)) == 0)
        return err(DbError::not_found("saved server", server_id));
    return {};
}

// Removes the copy in the database's own secret table, not the keyring item. The owner must be
// spelled as the row has it; forget_server_password passes the bare server id.
void delete_server_secret_sql(Connection& conn, std::string_view owner) {
    conn.execute("DELETE FROM secret WHERE kind = 'server_password' AND owner = ?1", owner);
}

// Refuses bytes that aren't valid UTF-8 and also any embedded zero byte. The warning names only
// the server, so the secret's content stays out of the log.
std::optional<std::string> password_from_secret(std::string bytes, std::int64_t server_id) {
    if (g_utf8_validate_len(bytes.data(), bytes.size(), nullptr))
        return bytes;
    passwords_log()->warn("a stored password isn't text server={}", server_id);
    return std::nullopt;
}

// Needs a row already stepped to, with name, address and port in columns 0 to 2.
// legacy_label_names_server compares against both ends of this format, so the two must change
// together.
std::string keyring_label_from_row(const Statement& row) {
    return fmt::format("Tarnik: {} ({}:{})", row.text(0), row.text(1), row.i64(2));
}

boost::asio::awaitable<DbResult<PasswordLookup>> load_server_password(const DatabaseService& db,
                                                                      std::int64_t server_id) {
    using Found = std::pair<std::string, ServerKeyring>;
    // Fetches the state and the key data in one read, so they belong together, and finishes with
    // the database before the keyring is asked.
    auto found = co_await db.read([server_id](Connection& c) -> DbResult<Found> {
        auto s = c.query("SELECT password_state FROM server WHERE id = ?1", server_id);
        if (!s.step())
            return err(DbError::not_found("saved server", server_id));
        auto state = s.text(0);
        auto keys = read_server_keyring(c, server_id);
        if (!keys)
            return err(std::move(keys).error());
        return Found{std::move(state), std::move(*keys)};
    });
    if (!found)
        co_return err(std::move(found).error());
    auto& [state, keys] = *found;
    // For any state but "stored" the answer is complete here and the keyring isn't touched.
    if (auto known = state_without_keyring(state))
        co_return PasswordLookup::of_state(*known);

    auto fetch = fetch_keyring_secret(SecretKind::ServerPassword, keys.owner);
    auto secret = co_await std::move(fetch);
    // Tells a keyring that failed from one that has no such item. Only the second case looks for
    // an earlier build's item; a failure goes straight to the lost answer below.
    if (!secret) {
        passwords_log()->warn(
            "the desktop keyring couldn't give a stored password server={} error={}", server_id,
            secret.error().text);
    } else if (!*secret) {
        auto take = take_legacy_password(keys);
        // The state already says "stored", so a moved password needs no database write. The text
        // is returned even when the move itself failed and the old item stayed where it was.
        if (auto moved = co_await std::move(take))
            co_return PasswordLookup::text(std::move(*moved));
        passwords_log()->warn("a stored password is missing from the desktop keyring server={}",
                              server_id);
    } else if (auto text = password_from_secret(std::move(**secret), server_id)) {
        co_return PasswordLookup::text(std::move(*text));
    }

    // Reached when the keyring failed, the item is missing or its bytes aren't text. Writing
    // Needed makes the next load answer from the state alone, without asking the keyring again.
    auto written = co_await write_state(db, server_id, PasswordState::Needed);
    if (!written)
        co_return err(std::move(written).error());
    co_return PasswordLookup::lost();
}

boost::asio::awaitable<DbResult<bool>>
remember_server_password(const DatabaseService& db, std::int64_t server_id, std::string password) {
    auto keys = co_await db.read([server_id](Connection& c) -> DbResult<ServerKeyring> {
        return read_server_keyring(c, server_id);
    });
    // An unknown server ends the call before anything reaches the keyring.
    if (!keys)
        co_return err(std::move(keys).error());

    auto store = store_secret_or_warn(SecretKind::ServerPassword, keys->owner, keys->label,
                                      std::move(password));
    // True means no keyring took the password. The state is written after this is known, so
    // "stored" is set only once the item exists; otherwise the state becomes Ask and the caller
    // gets true.
    const bool not_stored = co_await std::move(store);
    auto written = co_await write_state(db, server_id,
                                        not_stored ? PasswordState::Ask : PasswordState::Stored);
    if (!written)
        co_return err(std::move(written).error());
    // An earlier version's copy would keep the replaced password.
    if (!not_stored) {
        auto drop = drop_legacy_password(std::move(*keys));
        co_await std::move(drop);
    }
    co_return not_stored;
}

boost::asio::awaitable<DbResult<void>>
forget_server_password(const DatabaseService& db, std::int64_t server_id, PasswordState new_state) {
    // Hands the key data out of the write, because the keyring items are deleted afterwards and
    // need the owner text and label details.
    auto body = [server_id, new_state](Connection& c) -> DbResult<ServerKeyring> {
        auto keys = read_server_keyring(c, server_id);
        if (!keys)
            return keys;
        if (auto set = set_password_state_sql(c, server_id, new_state); !set)
            return err(std::move(set).error());
        delete_server_secret_sql(c, std::to_string(server_id));
        return keys;
    };
    auto written = co_await db.write(std::move(body));
    if (!written)
        co_return err(std::move(written).error());

    // The new state is already saved at this point, so keyring trouble from here on is logged and
    // the call still succeeds.
    auto remove = delete_keyring_items(SecretKind::ServerPassword, written->owner);
    auto deleted = co_await std::move(remove);
    if (!deleted)
        passwords_log()->warn(
            "couldn't delete a forgotten password from the desktop keyring server={} "
            "error={}",
            server_id, deleted.error().text);
    auto drop = drop_legacy_password(std::move(*written));
    co_await std::move(drop);
    co_return DbResult<void>{};
}

// Mind the sense of the answer: true is the failure, false means the secret was stored.
boost::asio::awaitable<bool> store_secret_or_warn(SecretKind kind, std::string owner,
                                                  std::string label, std::string secret) {
    // The owner is passed without a move because the warning below still prints it; label and
    // secret aren't needed again.
    auto stored = co_await store_keyring_item(kind, owner, std::move(label), std::move(secret));
    if (stored)
        co_return false;
    passwords_log()->warn("no desktop keyring could hold a secret kind={} owner={} error={}",
                          secret_kind_text(kind), owner, stored.error().text);
    co_return true;
}

} // namespace tarnik::db

#pragma once
// Server passwords. The password itself lives only in the desktop keyring
// (an item of kind server_password whose owner is the store's own id, a
// slash and the server's id in decimal, so that the servers of two data
// folders never share an item); the server row records what is known about it in
// `password_state`. These operations keep the two in step. Keyring trouble
// never fails them: it degrades the state (stored to needed, or to ask) and
// is logged at warn under tarnik_db::passwords. The password never reaches
// a log line, an error text or client.db.
//
// Each operation runs on the asking task: its database steps are separate
// requests, and the keyring is asked between them, never inside a
// transaction.

#include "db/src/error.hpp"
#include "db/src/secret.hpp"
#include "db/src/servers_enums.hpp"
#include "db/src/sqlite.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::db {

class DatabaseService;

// What load_server_password found.
struct PasswordLookup {
    enum class Kind {
        State, // `state` is none, ask or needed: no password to hand out
        Text,  // `password` is the stored password
        Lost,  // it was stored, but the keyring could not give it; now needed
    };
    Kind kind = Kind::State;
    PasswordState state = PasswordState::None;
    std::string password;

    static PasswordLookup of_state(PasswordState s) { return {Kind::State, s, {}}; }
    static PasswordLookup text(std::string p) {
        return {Kind::Text, PasswordState::Stored, std::move(p)};
    }
    static PasswordLookup lost() { return {Kind::Lost, PasswordState::Needed, {}}; }
    bool operator==(const PasswordLookup&) const = default;
};

// The server's password for a join or an export. Only the state "stored"
// asks the keyring; when that fails, finds nothing or gives bytes that are
// not text, the server is set to "needed" and the answer is Lost.
// NotFound ("saved server", id) for a missing server.
boost::asio::awaitable<DbResult<PasswordLookup>> load_server_password(const DatabaseService& db,
                                                                      std::int64_t server_id);

// Puts the password into the keyring and sets the state: "stored", or "ask"
// when no keyring could hold it. True in the second case. NotFound, with
// the keyring untouched, for a missing server.
boost::asio::awaitable<DbResult<bool>>
remember_server_password(const DatabaseService& db, std::int64_t server_id, std::string password);

// Sets the new state (none when the user cleared the password, ask when
// they chose to be asked at each join), deletes the old `secret` row and
// then the keyring item; a keyring failure is only logged. NotFound, with
// nothing touched, for a missing server.
boost::asio::awaitable<DbResult<void>>
forget_server_password(const DatabaseService& db, std::int64_t server_id, PasswordState new_state);

// Stores one keyring item; true (after a warning) when it could not be
// stored, false when it was.
boost::asio::awaitable<bool> store_secret_or_warn(SecretKind kind, std::string owner,
                                                  std::string label, std::string secret);

// Statement-level pieces, for the writes of this module and of the server
// removal. SQLite failures throw DbException.

// NotFound ("saved server", id) when no row changed.
DbResult<void> set_password_state_sql(Connection& conn, std::int64_t server_id,
                                      PasswordState state);
// Deletes the server's row of the table `secret` (none is no error).
void delete_server_secret_sql(Connection& conn, std::string_view owner);

// The secret's bytes as text when they are UTF-8; nothing otherwise, after
// the warning "a stored password isn't text".
std::optional<std::string> password_from_secret(std::string bytes, std::int64_t server_id);

// "Tarnik: {name} ({address}:{game_port})" from columns 0 to 2 of a row.
std::string keyring_label_from_row(const Statement& row);

// This store's own id (made by the schema, kept in store_identity).
std::string read_store_id(Connection& conn);

// The keyring owner text of a server: "{store id}/{server id}".
std::string server_password_owner(std::string_view store_id, std::int64_t server_id);

// What the keyring knows of one saved server.
struct ServerKeyring {
    std::int64_t server_id = 0;
    std::string owner;
    std::string label;
    std::string name;
    std::string address;
    std::int64_t game_port = 0;
};

// The server's keyring record; NotFound ("saved server", id) when it is gone.
DbResult<ServerKeyring> read_server_keyring(Connection& conn, std::int64_t server_id);

// Earlier builds keyed a password by the server's id alone, so the servers
// numbered alike in two data folders shared one item. Such an item is
// this server's only when its label names this server (its address and
// game port, or its name); anything else belongs to another folder.
bool legacy_label_names_server(std::string_view label, const ServerKeyring& server);

// Deletes the earlier builds' item of this server, when it is this
// server's; keyring trouble is only logged.
boost::asio::awaitable<void> drop_legacy_password(ServerKeyring server);

} // namespace tarnik::db

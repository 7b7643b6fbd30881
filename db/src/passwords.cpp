#include "db/src/passwords.hpp"

#include "db/src/service.hpp"
#include "rt/src/log.hpp"

#include <glib.h>

#include <fmt/format.h>

namespace tarnik::db {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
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

} // namespace

std::string server_password_owner(std::int64_t server_id) {
    return std::to_string(server_id);
}

DbResult<void> set_password_state_sql(Connection& conn, std::int64_t server_id,
                                      PasswordState state) {
    if (conn.execute("UPDATE server SET password_state = ?2 WHERE id = ?1", server_id,
                     to_text(state)) == 0)
        return err(DbError::not_found("saved server", server_id));
    return {};
}

void delete_server_secret_sql(Connection& conn, std::string_view owner) {
    conn.execute("DELETE FROM secret WHERE kind = 'server_password' AND owner = ?1", owner);
}

std::optional<std::string> password_from_secret(std::string bytes, std::int64_t server_id) {
    if (g_utf8_validate_len(bytes.data(), bytes.size(), nullptr))
        return bytes;
    logger()->warn("a stored password isn't text server={}", server_id);
    return std::nullopt;
}

std::string keyring_label_from_row(const Statement& row) {
    return fmt::format("Tarnik: {} ({}:{})", row.text(0), row.text(1), row.i64(2));
}

boost::asio::awaitable<DbResult<PasswordLookup>> load_server_password(const DatabaseService& db,
                                                                      std::int64_t server_id) {
    auto state = co_await db.read([server_id](Connection& c) -> DbResult<std::string> {
        auto s = c.query("SELECT password_state FROM server WHERE id = ?1", server_id);
        if (!s.step())
            return err(DbError::not_found("saved server", server_id));
        return s.text(0);
    });
    if (!state)
        co_return err(std::move(state).error());
    if (auto known = state_without_keyring(*state))
        co_return PasswordLookup::of_state(*known);

    auto owner = server_password_owner(server_id);
    auto secret = co_await fetch_keyring_secret(SecretKind::ServerPassword, owner);
    if (!secret) {
        logger()->warn("the desktop keyring couldn't give a stored password server={} error={}",
                       server_id, secret.error().text);
    } else if (!*secret) {
        logger()->warn("a stored password is missing from the desktop keyring server={}",
                       server_id);
    } else if (auto text = password_from_secret(std::move(**secret), server_id)) {
        co_return PasswordLookup::text(std::move(*text));
    }

    auto written = co_await write_state(db, server_id, PasswordState::Needed);
    if (!written)
        co_return err(std::move(written).error());
    co_return PasswordLookup::lost();
}

boost::asio::awaitable<DbResult<bool>>
remember_server_password(const DatabaseService& db, std::int64_t server_id, std::string password) {
    auto label = co_await db.read([server_id](Connection& c) -> DbResult<std::string> {
        auto s = c.query("SELECT name, address, game_port FROM server WHERE id = ?1", server_id);
        if (!s.step())
            return err(DbError::not_found("saved server", server_id));
        return keyring_label_from_row(s);
    });
    if (!label)
        co_return err(std::move(label).error());

    auto owner = server_password_owner(server_id);
    const bool not_stored = co_await store_secret_or_warn(SecretKind::ServerPassword, owner,
                                                          std::move(*label), std::move(password));
    auto written = co_await write_state(db, server_id,
                                        not_stored ? PasswordState::Ask : PasswordState::Stored);
    if (!written)
        co_return err(std::move(written).error());
    co_return not_stored;
}

boost::asio::awaitable<DbResult<void>>
forget_server_password(const DatabaseService& db, std::int64_t server_id, PasswordState new_state) {
    auto owner = server_password_owner(server_id);
    auto body = [server_id, new_state, owner](Connection& c) -> DbResult<void> {
        if (auto set = set_password_state_sql(c, server_id, new_state); !set)
            return set;
        delete_server_secret_sql(c, owner);
        return {};
    };
    auto written = co_await db.write(std::move(body));
    if (!written)
        co_return written;

    auto deleted = co_await delete_keyring_items(SecretKind::ServerPassword, owner);
    if (!deleted)
        logger()->warn("couldn't delete a forgotten password from the desktop keyring server={} "
                       "error={}",
                       server_id, deleted.error().text);
    co_return DbResult<void>{};
}

boost::asio::awaitable<bool> store_secret_or_warn(SecretKind kind, std::string owner,
                                                  std::string label, std::string secret) {
    auto stored = co_await store_keyring_item(kind, owner, std::move(label), std::move(secret));
    if (stored)
        co_return false;
    logger()->warn("no desktop keyring could hold a secret kind={} owner={} error={}",
                   secret_kind_text(kind), owner, stored.error().text);
    co_return true;
}

} // namespace tarnik::db

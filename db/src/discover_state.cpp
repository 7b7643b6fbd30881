/*
 * Keeps the Discover state row and the view choices in the database, and the sign-in token in the
 * desktop keyring. The state row has three writers: one replaces all of it, the other two set just
 * their own columns, so a fetch and a sign-in can be saved in either order without undoing each
 * other. The token functions first finish a database read for the store id, then build the item's
 * owner from it and ask the keyring. State and view functions hand a database failure back to the
 * caller; the token functions log trouble and return normally.
 */
#include "db/src/discover_state.hpp"

#include "db/src/passwords.hpp"
#include "db/src/secret.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>

namespace tarnik::db {

namespace {

const std::shared_ptr<spdlog::logger>& discover_state_log() {
    static const auto cached = log::get("tarnik_db::discover");
    return cached;
}

constexpr std::string_view sign_in_label = "Tarnik: Discover sign-in";

// SQLite integers are signed, so the id is compared while still unsigned: 2^63 becomes 2^63 - 1
// here, where a plain cast would give a negative number, which `read_state` takes for no account.
// A capped id doesn't turn back into the original when read.
std::optional<std::int64_t> capped_steam_id(std::optional<std::uint64_t> id) {
    if (!id)
        return std::nullopt;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    return *id > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(*id);
}

// Makes "" and "not set" the same stored NULL, so that a reader has one kind of absence to test
// for.
std::optional<std::string> non_empty(const std::optional<std::string>& text) {
    if (text && text->empty())
        return std::nullopt;
    return text;
}

// Runs inside the caller's request on the caller's connection, which lets `save_discover_fetch`
// use it within its own write. The column numbers follow the SELECT's order, so both must change
// together.
DiscoverState read_state(Connection& c) {
    DiscoverState st;
    auto s = c.query("SELECT version, fetched_at, steam_id, user_name, is_admin, install_id "
                     "FROM discover_state WHERE id = 1");
    if (!s.step())
        return st;
    st.version = s.opt_text(0);
    st.fetched_at = s.opt_i64(1);
    // A negative id is read as none; the cast to unsigned would turn -1 into the largest 64-bit
    // value.
    if (const auto id = s.opt_i64(2); id && *id >= 0)
        st.steam_id = static_cast<std::uint64_t>(*id);
    st.user_name = s.opt_text(3);
    st.is_admin = s.i64(4) != 0;
    st.install_id = s.opt_text(5);
    return st;
}

// `save_discover_view` looks the sort up here, and a key not in this list is stored as NULL. A new
// sort order must therefore be added here (and the array's size raised), or the choice is lost at
// the next load.
constexpr std::array<std::string_view, 7> sort_keys = {"players", "name",   "ping",  "map",
                                                       "wiped",   "reboot", "newest"};

// The store id, read in a request of its own (the keyring is never asked
// inside one).
boost::asio::awaitable<DbResult<std::string>> store_id_of(const DatabaseService& db) {
    co_return co_await db.read(
        [](Connection& c) -> DbResult<std::string> { return read_store_id(c); });
}

} // namespace

bool usable_sign_in_token(std::string_view token) {
    if (token.empty() || !is_valid_utf8(token))
        return false;
    // Tested by code point, not by byte: U+00C9 is encoded as C3 89, and its second byte would
    // wrongly fall into 0x7F..0x9F. The ranges leave out tabs and line breaks as well as DEL and
    // the controls after it; a space (0x20) passes. The walk comes after the UTF-8 check, so it
    // only meets well-formed text.
    for (const char32_t cp : utf8_code_points(token))
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return false;
    return true;
}

// Saving, removing and loading all build the owner here, since an item is found again only under
// the same text: store "ab" and account 42 give "ab/42". A change of this format would leave
// tokens already kept out of reach.
std::string discover_sign_in_owner(std::string_view store_id, std::uint64_t steam_id) {
    return fmt::format("{}/{}", store_id, steam_id);
}

boost::asio::awaitable<DbResult<DiscoverState>> load_discover_state(const DatabaseService& db) {
    co_return co_await db.read(
        [](Connection& c) -> DbResult<DiscoverState> { return read_state(c); });
}

boost::asio::awaitable<DbResult<void>> save_discover_state(const DatabaseService& db,
                                                           DiscoverState state) {
    auto body = [state = std::move(state)](Connection& c) -> DbResult<void> {
        // The numbered parameters serve both the INSERT and the UPDATE half, so each value is
        // bound once. Fields left unset in `state` overwrite stored ones with NULL; a caller that
        // knows only part of the row should use one of the two narrower writers below.
        c.execute("INSERT INTO discover_state (id, version, fetched_at, steam_id, user_name, "
                  "is_admin, install_id) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT (id) DO UPDATE SET version = ?1, fetched_at = ?2, steam_id = ?3, "
                  "user_name = ?4, is_admin = ?5, install_id = ?6",
                  state.version, state.fetched_at, capped_steam_id(state.steam_id), state.user_name,
                  state.is_admin, non_empty(state.install_id));
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<DiscoverState>> save_discover_fetch(const DatabaseService& db,
                                                                    DiscoverFetched fetched) {
    auto body = [fetched = std::move(fetched)](Connection& c) -> DbResult<DiscoverState> {
        // ?3 NULL keeps the stored right.
        const std::optional<bool> admin = fetched.is_admin;
        // An unknown right (?3 NULL) becomes 0 in a new row but keeps the column's value in an
        // existing one: with 1 stored, none leaves 1, and false sets 0. In the UPDATE half a bare
        // `is_admin` means the value already in the table.
        c.execute("INSERT INTO discover_state (id, version, fetched_at, is_admin) "
                  "VALUES (1, ?1, ?2, coalesce(?3, 0)) "
                  "ON CONFLICT (id) DO UPDATE SET version = ?1, fetched_at = ?2, "
                  "is_admin = coalesce(?3, is_admin)",
                  fetched.version, fetched.fetched_at, admin);
        // Read after the upsert on the same connection, so the answer includes this write along
        // with the account columns it didn't touch.
        return read_state(c);
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>> save_discover_account(const DatabaseService& db,
                                                             std::optional<std::uint64_t> steam_id,
                                                             std::optional<std::string> user_name) {
    auto body = [id = capped_steam_id(steam_id),
                 name = std::move(user_name)](Connection& c) -> DbResult<void> {
        // Both columns are set together, so no value for either clears it and a name can't outlive
        // the account it came with. The administrator right isn't among them and stays as stored.
        c.execute("INSERT INTO discover_state (id, steam_id, user_name) VALUES (1, ?1, ?2) "
                  "ON CONFLICT (id) DO UPDATE SET steam_id = ?1, user_name = ?2",
                  id, name);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<DiscoverView>>
load_discover_view(const DatabaseService& db, std::optional<std::int64_t> account_id) {
    co_return co_await db.read([account_id](Connection& c) -> DbResult<DiscoverView> {
        DiscoverView v;
        // `IS` also matches NULL with NULL, where `=` never would. `account_id IS NULL` sorts as 0
        // for the account's own row and 1 for the global one, so with both present LIMIT 1 takes
        // the account's. Without an account both conditions name the global row.
        auto s = c.query("SELECT sort, descending, cards, chip, language, list_id, group_name, "
                         "map, max_ping, hide_full, hide_passworded, hide_down, ai_only, "
                         "mine_only FROM discover_view WHERE account_id IS ?1 OR account_id "
                         "IS NULL ORDER BY account_id IS NULL LIMIT 1",
                         account_id);
        if (!s.step())
            return v;
        // A NULL sort or direction leaves the default set in `DiscoverView`, "players" and
        // descending; the flags below read NULL as false instead.
        if (auto sort = s.opt_text(0))
            v.sort = std::move(*sort);
        if (auto d = s.opt_i64(1))
            v.descending = *d != 0;
        const auto flag = [&](int col) { return s.opt_i64(col).value_or(0) != 0; };
        v.cards = flag(2);
        // The range is checked before narrowing, as a stored 300 would otherwise come out as chip
        // 44.
        if (const auto chip = s.opt_i64(3); chip && *chip >= 0 && *chip <= 255)
            v.chip = static_cast<std::uint8_t>(*chip);
        v.language = s.opt_text(4);
        v.list_id = s.opt_text(5);
        v.group_name = s.opt_text(6);
        v.map = s.opt_text(7);
        v.max_ping = s.opt_i64(8);
        v.hide_full = flag(9);
        v.hide_passworded = flag(10);
        v.hide_down = flag(11);
        v.ai_only = flag(12);
        v.mine_only = flag(13);
        return v;
    });
}

boost::asio::awaitable<DbResult<void>> save_discover_view(const DatabaseService& db,
                                                          std::optional<std::int64_t> account_id,
                                                          DiscoverView view) {
    auto body = [account_id, v = std::move(view)](Connection& c) -> DbResult<void> {
        std::optional<std::string> sort;
        if (std::find(sort_keys.begin(), sort_keys.end(), v.sort) != sort_keys.end())
            sort = v.sort;
        std::optional<std::int64_t> max_ping;
        if (v.max_ping && *v.max_ping > 0)
            max_ping = v.max_ping;
        // Delete and insert rather than an upsert: a plain UNIQUE index in SQLite holds NULLs to
        // be distinct, so a conflict on `account_id` wouldn't find the global row. `IS` does find
        // it, and with an account id it touches that account's row alone.
        c.execute("DELETE FROM discover_view WHERE account_id IS ?1", account_id);
        c.execute("INSERT INTO discover_view (account_id, sort, descending, cards, chip, "
                  "language, list_id, group_name, map, max_ping, hide_full, hide_passworded, "
                  "hide_down, ai_only, mine_only) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                  "?10, ?11, ?12, ?13, ?14, ?15)",
                  account_id, sort, v.descending, v.cards,
                  static_cast<std::int64_t>(std::min<std::uint8_t>(v.chip, 6)),
                  non_empty(v.language), non_empty(v.list_id), non_empty(v.group_name),
                  non_empty(v.map), max_ping, v.hide_full, v.hide_passworded, v.hide_down,
                  v.ai_only, v.mine_only);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<void> set_discover_sign_in(const DatabaseService& db,
                                                  std::optional<std::string> token,
                                                  std::uint64_t steam_id) {
    // Without the store id the owner can't be built, so the keyring isn't asked at all and the
    // wish to keep or remove the token ends with the log line.
    auto store_id = co_await store_id_of(db);
    if (!store_id) {
        discover_state_log()->warn("the Discover sign-in couldn't be {} error={}",
                                   token ? "kept" : "removed", store_id.error().display());
        co_return;
    }
    auto owner = discover_sign_in_owner(*store_id, steam_id);
    if (token) {
        // `owner` and the token are moved into the call and mustn't be used after it. The removal
        // below may move `owner` again only because this branch returns.
        auto store = store_secret_or_warn(SecretKind::DiscoverToken, std::move(owner),
                                          std::string(sign_in_label), std::move(*token));
        co_await std::move(store);
        co_return;
    }
    auto remove = delete_keyring_items(SecretKind::DiscoverToken, std::move(owner));
    auto removed = co_await std::move(remove);
    if (!removed)
        discover_state_log()->warn(
            "the Discover sign-in couldn't be removed from the desktop keyring error={}",
            removed.error().text);
}

boost::asio::awaitable<std::optional<std::string>> load_discover_sign_in(const DatabaseService& db,
                                                                         std::uint64_t steam_id) {
    auto store_id = co_await store_id_of(db);
    if (!store_id) {
        discover_state_log()->warn("the Discover sign-in couldn't be read error={}",
                                   store_id.error().display());
        co_return std::nullopt;
    }
    auto fetch = fetch_keyring_secret(SecretKind::DiscoverToken,
                                      discover_sign_in_owner(*store_id, steam_id));
    auto secret = co_await std::move(fetch);
    if (!secret) {
        discover_state_log()->warn(
            "the desktop keyring couldn't give the Discover sign-in error={}", secret.error().text);
        co_return std::nullopt;
    }
    // `secret` has two layers: the outer one is empty when the keyring failed, the inner one when
    // it answered but holds no item. Only the first is logged, since not being signed in is an
    // ordinary state.
    if (!*secret)
        co_return std::nullopt;
    // Checked on reading, because what the keyring holds goes into a header. An unusable token
    // stays in the keyring, so each later load finds it and warns again.
    if (!usable_sign_in_token(**secret)) {
        discover_state_log()->warn(
            "the kept Discover sign-in isn't one line of text; it is left unused");
        co_return std::nullopt;
    }
    co_return std::move(**secret);
}

} // namespace tarnik::db

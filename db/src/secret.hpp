#pragma once
// The desktop keyring, reached through the freedesktop Secret Service on the
// D-Bus session bus. Server passwords and the Discover sign-in token live
// there and never in client.db.
//
// Every item this program makes carries exactly three attributes:
// "application" = "tarnik", "kind" = the SecretKind's text and "owner" = the
// caller's owner text (taken unchanged, never parsed). Items are created in
// the collection that the alias "default" names; lookups search every
// collection. Each operation opens a session-bus connection of its own and
// on it, once the service has answered a first read of its Collections
// (gnome-keyring may not know the caller before that), one Secret Service
// session, always with the encrypted algorithm
//   "dh-ietf1024-sha256-aes128-cbc-pkcs7"
// (a service that refuses it is never asked for "plain"), and drops both
// when it ends; nothing is cached between operations. None of them logs: a
// failure comes back as one complete phrase for the caller to log, show or
// fall back on.
//
// The awaitable forms run the blocking D-Bus work on the blocking pool and
// resume the asking task; they never touch a database thread. Callers run
// them between database requests, never inside one.

#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tarnik::db {

// What a keyring item holds.
enum class SecretKind {
    ServerPassword, // "server_password"
    DiscoverToken,  // "discover_token"
};

std::string_view secret_kind_text(SecretKind kind);

// A keyring failure, e.g. "the keyring stayed locked: SS error: prompt
// dismissed". It never holds the secret itself.
struct KeyringError {
    std::string text;
    bool operator==(const KeyringError&) const = default;
};

template <class T>
using KeyringResult = tarnik::Result<T, KeyringError>;

// The secret's bytes when a matching item exists, nothing when none does
// (not a failure). An unlocked match is preferred; a locked one is unlocked
// first, through the keyring's own prompt when it asks for one.
boost::asio::awaitable<KeyringResult<std::optional<std::string>>>
fetch_keyring_secret(SecretKind kind, std::string owner);

// A matching item's label and secret bytes.
struct KeyringSecret {
    std::string label;
    std::string secret;
    bool operator==(const KeyringSecret&) const = default;
};

// As fetch_keyring_secret, with the item's label.
boost::asio::awaitable<KeyringResult<std::optional<KeyringSecret>>>
fetch_keyring_item(SecretKind kind, std::string owner);

// Creates the item in the default collection, replacing the one there with
// the same attributes. `secret` is taken as raw bytes; the content type is
// "text/plain".
boost::asio::awaitable<KeyringResult<void>>
store_keyring_item(SecretKind kind, std::string owner, std::string label, std::string secret);

// Deletes every matching item in any collection (success when none match).
// A locked match is not unlocked: the walk stops there with
// "SS Error: object locked", and the items deleted before it stay deleted.
boost::asio::awaitable<KeyringResult<void>> delete_keyring_items(SecretKind kind,
                                                                 std::string owner);

// The same operations for code already running on the blocking pool.
KeyringResult<std::optional<std::string>> fetch_keyring_secret_blocking(SecretKind kind,
                                                                        const std::string& owner);
KeyringResult<std::optional<KeyringSecret>> fetch_keyring_item_blocking(SecretKind kind,
                                                                        const std::string& owner);
KeyringResult<void> store_keyring_item_blocking(SecretKind kind, const std::string& owner,
                                                const std::string& label,
                                                const std::string& secret);
KeyringResult<void> delete_keyring_items_blocking(SecretKind kind, const std::string& owner);

} // namespace tarnik::db

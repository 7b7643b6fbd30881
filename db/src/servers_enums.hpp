#pragma once
// The stored enumerations of the table `server`. Each member is written as
// its exact text and read back by comparing the whole text case-sensitively;
// a text that matches no member is never taken for a default.

#include "db/src/error.hpp"

#include <optional>
#include <string_view>

namespace tarnik::db {

// Where a saved server's name comes from.
enum class NameSource {
    Server,   // "server": follows the server's own answer to each query
    User,     // "user": the user named it
    Discover, // "discover": named from a Discover listing
};

// What is known about a saved server's password (kept in the keyring).
enum class PasswordState {
    None,   // "none"
    Stored, // "stored"
    Ask,    // "ask"
    Needed, // "needed"
};

// What to do when the linked Discover listing's address changes.
enum class AddressChanges {
    Follow, // "follow"
    Ask,    // "ask"
    Off,    // "off"
};

std::string_view to_text(NameSource v);
std::string_view to_text(PasswordState v);
std::string_view to_text(AddressChanges v);

std::optional<NameSource> name_source_from_text(std::string_view text);
std::optional<PasswordState> password_state_from_text(std::string_view text);
std::optional<AddressChanges> address_changes_from_text(std::string_view text);

// The same, with the refusal for a stored text that no member matches:
// "unknown name source {}", "unknown address-change setting {}" and
// "unknown password state {}", the stored text quoted.
DbResult<NameSource> parse_name_source(std::string_view text);
DbResult<PasswordState> parse_password_state(std::string_view text);
DbResult<AddressChanges> parse_address_changes(std::string_view text);

} // namespace tarnik::db

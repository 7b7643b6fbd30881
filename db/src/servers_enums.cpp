/*
 * Translates the stored enumerations to and from text through one table each, so writing and
 * reading can't disagree on a spelling. The public functions only choose the table: to_text
 * searches it by member, the from_text functions by text. The parse functions pass that second
 * lookup through parsed, which turns a miss into a refusal.
 */
#include "db/src/servers_enums.hpp"

#include "db/src/servers_text.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace tarnik::db {

namespace {

// A member left out of its table would be written as empty text, which no entry matches when it is
// read back.
constexpr std::array<std::pair<NameSource, std::string_view>, 3> kNameSources{{
    {NameSource::Server, "server"},
    {NameSource::User, "user"},
    {NameSource::Discover, "discover"},
}};
constexpr std::array<std::pair<PasswordState, std::string_view>, 4> kPasswordStates{{
    {PasswordState::None, "none"},
    {PasswordState::Stored, "stored"},
    {PasswordState::Ask, "ask"},
    {PasswordState::Needed, "needed"},
}};
constexpr std::array<std::pair<AddressChanges, std::string_view>, 3> kAddressChanges{{
    {AddressChanges::Follow, "follow"},
    {AddressChanges::Ask, "ask"},
    {AddressChanges::Off, "off"},
}};

// The views point at string literals, so a result stays valid for the whole run. A value without
// an entry gives an empty view.
template <class E, std::size_t N>
std::string_view text_of(const std::array<std::pair<E, std::string_view>, N>& table, E v) {
    for (const auto& [member, text] : table)
        if (member == v)
            return text;
    return {};
}

// The same text can stand in two tables: "ask" is both a PasswordState and an AddressChanges, so
// the table passed in decides the meaning.
template <class E, std::size_t N>
std::optional<E> member_of(const std::array<std::pair<E, std::string_view>, N>& table,
                           std::string_view text) {
    for (const auto& [member, t] : table)
        if (t == text)
            return member;
    return std::nullopt;
}

// Takes the original text as well, because an empty optional no longer says what was looked up and
// the message has to quote it.
template <class E>
DbResult<E> parsed(std::optional<E> v, std::string_view what, std::string_view text) {
    if (v)
        return *v;
    return err(DbError::refused(fmt::format("unknown {} {}", what, quote_stored_text(text))));
}

} // namespace

std::string_view to_text(NameSource v) {
    return text_of(kNameSources, v);
}
std::string_view to_text(PasswordState v) {
    return text_of(kPasswordStates, v);
}
std::string_view to_text(AddressChanges v) {
    return text_of(kAddressChanges, v);
}

std::optional<NameSource> name_source_from_text(std::string_view text) {
    return member_of(kNameSources, text);
}
std::optional<PasswordState> password_state_from_text(std::string_view text) {
    return member_of(kPasswordStates, text);
}
std::optional<AddressChanges> address_changes_from_text(std::string_view text) {
    return member_of(kAddressChanges, text);
}

DbResult<NameSource> parse_name_source(std::string_view text) {
    return parsed(name_source_from_text(text), "name source", text);
}
DbResult<PasswordState> parse_password_state(std::string_view text) {
    return parsed(password_state_from_text(text), "password state", text);
}
DbResult<AddressChanges> parse_address_changes(std::string_view text) {
    return parsed(address_changes_from_text(text), "address-change setting", text);
}

} // namespace tarnik::db

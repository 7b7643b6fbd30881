/*
 * Builds and takes apart ListCommand, whose roles are a variant of three: a ListRequest at index
 * 0, a cmd::Dialog at index 1 and a TaskResult at index 2. Each message constructor wraps its
 * message through role_of, and command_as follows the same layout back to a pointer, or null when
 * the command holds something else. One macro list of message names generates the constructors and
 * the instantiations, and compile-time checks hold that list against the variants.
 */
#include "app/src/list/command.hpp"

#include <type_traits>

namespace tarnik::app {

namespace {

template <class T, class V>
inline constexpr bool is_alternative_of = false;
// The fold compares exact types, so a message that merely converts to an alternative doesn't
// count.
template <class T, class... A>
inline constexpr bool is_alternative_of<T, std::variant<A...>> = (std::is_same_v<T, A> || ...);

// Each message is made in place in its role, so nothing here resolves a
// converting constructor over the roles' alternatives.
template <class T>
ListCommand::Roles role_of(T&& message) {
    using M = std::decay_t<T>;
    using Roles = ListCommand::Roles;
    // The index picks the role and std::in_place_type the message inside it. A type that fits
    // neither of the first two roles falls to TaskResult, and fails to compile unless that variant
    // lists it exactly once.
    if constexpr (std::is_same_v<M, cmd::Dialog>)
        return Roles(std::in_place_index<1>, std::forward<T>(message));
    else if constexpr (is_alternative_of<M, ListRequest>)
        return Roles(std::in_place_index<0>, std::in_place_type<M>, std::forward<T>(message));
    else
        return Roles(std::in_place_index<2>, std::in_place_type<M>, std::forward<T>(message));
}

#define TARNIK_LIST_COMMAND_ONE(name) +1
// Each name expands to +1, so three names would give 0 +1 +1 +1 = 3. A message added to a variant
// but not to the macro list makes the two sides differ.
static_assert(std::variant_size_v<ListRequest> + 1 + std::variant_size_v<TaskResult> ==
                  0 TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_ONE),
              "TARNIK_LIST_COMMAND_MESSAGES names every message of the roles once");
#undef TARNIK_LIST_COMMAND_ONE

#define TARNIK_LIST_COMMAND_IN_ONE_ROLE(name)                                                      \
    static_assert(std::is_same_v<cmd::name, cmd::Dialog> +                                         \
                          is_alternative_of<cmd::name, ListRequest> +                              \
                          is_alternative_of<cmd::name, TaskResult> ==                              \
                      1,                                                                           \
                  #name " is a message of exactly one role");
TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_IN_ONE_ROLE)
#undef TARNIK_LIST_COMMAND_IN_ONE_ROLE

// ListCommand's moves are declared noexcept in the header: every message's
// moves must stay so.
static_assert(std::is_nothrow_move_constructible_v<ListCommand::Roles> &&
              std::is_nothrow_move_assignable_v<ListCommand::Roles>);

} // namespace

ListCommand::ListCommand() = default;

#define TARNIK_LIST_COMMAND_FROM(name)                                                             \
    ListCommand::ListCommand(cmd::name message) : roles_(role_of(std::move(message))) {}
TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_FROM)
#undef TARNIK_LIST_COMMAND_FROM

ListCommand::ListCommand(ListCommand&& other) noexcept = default;
ListCommand& ListCommand::operator=(ListCommand&& other) noexcept = default;
ListCommand::~ListCommand() = default;

// The template's body is visible only in this file, so other files link against the instantiations
// made below. The pointer leads into the command itself and is good only while the command keeps
// that message.
template <class T>
T* command_as(ListCommand& command) {
    auto& roles = command.roles();
    if constexpr (std::is_same_v<T, cmd::Dialog>) {
        return std::get_if<1>(&roles);
    } else if constexpr (is_alternative_of<T, ListRequest>) {
        auto* request = std::get_if<0>(&roles);
        return request ? std::get_if<T>(request) : nullptr;
    } else {
        auto* result = std::get_if<2>(&roles);
        return result ? std::get_if<T>(result) : nullptr;
    }
}

#define TARNIK_LIST_COMMAND_AS(name) template cmd::name* command_as<cmd::name>(ListCommand&);
TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_AS)
#undef TARNIK_LIST_COMMAND_AS

} // namespace tarnik::app

/*
 * Builds a ListCommand from any single message and gets the message back out, with the code for
 * every message type generated from one macro list. Compile-time checks first make sure that this
 * list and the role variants agree. PlaceMessage then picks the role on the way in, and command_as
 * looks in the same role on the way out. Both use the role's index in ListRoles, so reordering
 * that variant means changing both.
 */
#include "app/src/list_inbox/command.hpp"
#include "rt/src/compiled_once_impl.hpp"

#include <type_traits>

namespace tarnik::app {

namespace {

// False for anything that isn't a variant; the specialization below compares T with each
// alternative.
template <class T, class V>
inline constexpr bool is_alternative_of = false;
template <class T, class... A>
inline constexpr bool is_alternative_of<T, std::variant<A...>> = (std::is_same_v<T, A> || ...);

// Each name expands to +1, so the list becomes a sum: 31 requests, the dialog and 13 results must
// give 45.
#define TARNIK_LIST_COMMAND_ONE(name) +1
static_assert(std::variant_size_v<ListRequest> + 1 + std::variant_size_v<TaskResult> ==
                  0 TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_ONE),
              "TARNIK_LIST_COMMAND_MESSAGES names every message of the roles once");
#undef TARNIK_LIST_COMMAND_ONE

// The count alone would miss a listed name that has no role standing in for a forgotten one. Here
// the three tests add up as 0 or 1 each, so a sum of 0 means no role and 2 means two.
#define TARNIK_LIST_COMMAND_IN_ONE_ROLE(name)                                                      \
    static_assert(std::is_same_v<cmd::name, cmd::Dialog> +                                         \
                          is_alternative_of<cmd::name, ListRequest> +                              \
                          is_alternative_of<cmd::name, TaskResult> ==                              \
                      1,                                                                           \
                  #name " is a message of exactly one role");
TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_IN_ONE_ROLE)
#undef TARNIK_LIST_COMMAND_IN_ONE_ROLE

} // namespace

} // namespace tarnik::app

namespace tarnik::rt {

// Each message is made in place in its role, so nothing here resolves a
// converting constructor over the roles' alternatives.
template <class M>
struct PlaceMessage<app::ListRoles, M> {
    static app::ListRoles place(M&& message) {
        using app::is_alternative_of;
        using app::ListRequest;
        using app::ListRoles;
        namespace cmd = app::cmd;
        // The last branch needs no test of its own, as the checks above leave TaskResult as the
        // only other role. Messages are moved throughout because some, such as ServerChanged with
        // its unique_ptr, can't be copied.
        if constexpr (std::is_same_v<M, cmd::Dialog>)
            return ListRoles(std::in_place_index<1>, std::move(message));
        else if constexpr (is_alternative_of<M, ListRequest>)
            return ListRoles(std::in_place_index<0>, std::in_place_type<M>, std::move(message));
        else
            return ListRoles(std::in_place_index<2>, std::in_place_type<M>, std::move(message));
    }
};

// Matches the extern template in the header, which keeps other files from instantiating the class
// themselves. It comes after PlaceMessage, whose specialization must be declared before its first
// use.
template class CompiledOnce<app::ListRoles>;

} // namespace tarnik::rt

namespace tarnik::app {

#define TARNIK_LIST_COMMAND_FROM(name) TARNIK_COMPILED_ONCE_FROM(ListCommand, ListRoles, cmd::name)
TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_FROM)
#undef TARNIK_LIST_COMMAND_FROM

template <class T>
T* command_as(ListCommand& command) {
    // Null when the command holds another role or another message of the same role. The pointer
    // leads into `command` itself, so it lasts only as long as that message stays there.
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

// The template's body is visible only here, so each message needs its own instantiation for
// callers elsewhere to link.
#define TARNIK_LIST_COMMAND_AS(name) template cmd::name* command_as<cmd::name>(ListCommand&);
TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_AS)
#undef TARNIK_LIST_COMMAND_AS

} // namespace tarnik::app

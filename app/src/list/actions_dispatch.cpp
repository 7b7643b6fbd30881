/*
 * Routes an action from the list's own handling to the function that carries it out, choosing by
 * the type held in the variant. Editing and sharing pass on their fields as they are, while adding
 * a server first builds a request and fills in a missing query port.
 */
#include "app/src/list/actions_dispatch.hpp"

#include "app/src/list/add.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/edit.hpp"
#include "app/src/list/export.hpp"
#include "app/src/list/fix_bugs.hpp"
#include "app/src/list/join.hpp"
#include "app/src/list/loadorder.hpp"
#include "app/src/list/state.hpp"

namespace tarnik::app {

std::shared_ptr<DialogRequest> import_text_request(std::string text) {
    return make_dialog(dialog::ImportText{std::move(text)});
}

void dispatch_action(ListState& state, ActionCall call) {
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            // A type added to ActionCall without a branch here still compiles and does nothing.
            if constexpr (std::is_same_v<C, action::OpenEditForm>) {
                open_edit_form(state, c.server_id);
            } else if constexpr (std::is_same_v<C, action::ShareServer>) {
                // The password flag goes before the export flag, the reverse of their order in
                // ShareServer; both are bool, so the compiler wouldn't notice a swap.
                share_server(state, c.server_id, c.include_password, c.export_file);
            } else if constexpr (std::is_same_v<C, action::AddServer>) {
                AddServerRequest request;
                request.group_id = c.group_id;
                request.address = std::move(c.address);
                request.name = std::move(c.name);
                // Without a query port, 2302 here gives 2303; 65535 is kept as it is, since adding
                // one would wrap to 0 in 16 bits.
                request.game_port = c.game_port;
                // A server found elsewhere without a query port gets the
                // usual one beside its game port.
                request.query_port = c.query_port ? *c.query_port
                                     : c.game_port == 65535
                                         ? std::uint16_t{65535}
                                         : static_cast<std::uint16_t>(c.game_port + 1);
                request.name_source = c.name_source;
                start_add_server_task(state, std::move(request), std::nullopt, c.announce);
            }
        },
        call);
}

} // namespace tarnik::app

#pragma once
// What the list's own handling asks of the row actions: opening the edit
// form, sharing or exporting a server, saving a server found elsewhere.

#include "app/src/list_inbox/command.hpp"
#include "db/src/servers_enums.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tarnik::app {

struct ListState;

namespace action {
// Opens the edit form for a saved server.
struct OpenEditForm {
    std::int64_t server_id = 0;
};
// Shares the server as a link, or exports it as a .tnk file, with or
// without its stored password.
struct ShareServer {
    std::int64_t server_id = 0;
    bool export_file = false;
    bool include_password = false;
};
// Saves a server found elsewhere (Discover, an address lookup).
struct AddServer {
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    std::string name;
    db::NameSource name_source = db::NameSource::Server;
    std::optional<std::int64_t> group_id;
    bool announce = false;
};
} // namespace action

// An action the list's own handling asks of the row actions.
using ActionCall = std::variant<action::OpenEditForm, action::ShareServer, action::AddServer>;

// The import dialog's request for a text (a tnk:// link, a .tnk file's
// contents).
std::shared_ptr<DialogRequest> import_text_request(std::string text);

// Carries out the call on the list service's task.
void dispatch_action(ListState& state, ActionCall call);

} // namespace tarnik::app

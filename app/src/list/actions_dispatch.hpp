#pragma once
// The row actions' share of the list service's commands: the dialogs and
// panels, adding and importing, sharing and exporting, editing, joining,
// removing, Fix Bugs and the load order. The list's dispatch hands each such
// command, and each action its own handling needs done, to dispatch_action.

#include "app/src/list/command.hpp"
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

// A command of the row actions (Dialog, Join, FixBugs, OpenLoadOrder), or an
// action the list's own handling asks for.
using ActionCall =
    std::variant<ListCommand*, action::OpenEditForm, action::ShareServer, action::AddServer>;

// The import dialog's request for a text (a tnk:// link, a .tnk file's
// contents); none while the dialogs are not built.
std::shared_ptr<DialogRequest> import_text_request(std::string text);

// Carries out the call on the list service's task. Gives whether to publish
// at once, or none when the call is not handled here.
std::optional<bool> dispatch_action(ListState& state, ActionCall call,
                                    std::chrono::steady_clock::time_point now);

} // namespace tarnik::app

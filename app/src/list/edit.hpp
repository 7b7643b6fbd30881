#pragma once
// The edit form of a saved server: opening it with the per-account values,
// and saving what the window sends back.

#include "app/src/list/dialogs.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_enums.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

struct ListState;

// The trimmed text as a port: decimal digits with an optional leading "+",
// 1 to 65535.
std::optional<std::uint16_t> parse_port_text(std::string_view text);

// The server's own fields as update_server takes them: its query port, or
// the game port + 1 (65535 stays 65535) when it has none.
db::ServerEdit server_edit_from(const db::SavedServer& server);

void open_edit_form(ListState& state, std::int64_t server_id);
void edit_form_loaded(ListState& state, dialog::EditFormLoaded loaded);
void save_edit_request(ListState& state, EditSubmission form);
// The saved server back from the store; the form closes unless a step after
// writing the server failed.
bool edit_saved(ListState& state, db::SavedServer server, std::vector<db::ServerGroup> groups,
                bool later_step_failed = false);

// What save_edit needs. Named apart from the settings service's save job:
// two classes of one name in one namespace are one class to the linker.
struct EditSaveJob {
    db::ServerEdit edit;
    std::optional<std::int64_t> account_id; // when an account is active
    std::string password;
    bool store_password = false;
    bool clear_password = false;
    bool ask_every_time = false;
    db::PasswordState stored_state = db::PasswordState::None;
    std::string profile_folder;
    std::optional<std::string> new_group;
    std::optional<std::string> player_name;
};

boost::asio::awaitable<void> load_edit_form(std::optional<std::int64_t> account_id,
                                            db::DatabaseService db, rt::Sender<ListCommand> list,
                                            std::int64_t server_id);
boost::asio::awaitable<void> save_edit(EditSaveJob job, db::DatabaseService db,
                                       rt::Sender<ListCommand> list);

} // namespace tarnik::app

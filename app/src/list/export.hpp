#pragma once
// Sharing a saved server as a tnk:// link on the clipboard, or exporting it
// as a .tnk file, with its stored password when the user said so.

#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/list/links.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/servers_enums.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

struct ListState;

// What a share takes from the server's row.
struct ShareSource {
    std::int64_t server_id = 0;
    std::string name;
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    std::int64_t branch = 0;
    std::optional<std::string> group_name;
    std::optional<std::int64_t> reboot_interval_minutes;
    std::optional<std::string> reboot_base_time_local;
    bool reboot_show_countdown = false;
    db::PasswordState password_state = db::PasswordState::None;
};

void share_answer(ListState& state, bool include_password);
void share_server(ListState& state, std::int64_t server_id, bool include_password,
                  bool export_file);

boost::asio::awaitable<void> share_server_task(ShareSource source, bool include_password,
                                               bool export_file, db::DatabaseService db,
                                               std::shared_ptr<FileDialogs> dialogs,
                                               rt::Sender<ListCommand> list, ListPosts window);

// The local time as "%Y-%m-%d_%H-%M-%S".
std::string export_time_stamp();

} // namespace tarnik::app

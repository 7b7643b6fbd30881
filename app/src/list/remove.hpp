#pragma once
// Removing a saved server after the user confirmed it, and choosing the
// DayZ profile folder for the edit form.

#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace tarnik::app {

struct ListState;

void confirm_remove(ListState& state);
bool server_removed(ListState& state, std::int64_t server_id);
void pick_profile_folder(ListState& state);

// A chosen profile folder that can't be a server's own: the top folder,
// `home` or a folder above it (DayZ would write its profile over the user's
// files), anything that isn't a folder, or a name that isn't UTF-8 (its
// text would name another folder).
bool refuses_profile_folder(const std::filesystem::path& folder, const std::filesystem::path& home);

boost::asio::awaitable<void> remove_server_task(db::DatabaseService db, std::int64_t server_id,
                                                rt::Sender<ListCommand> list);
boost::asio::awaitable<void> pick_profile_folder_task(std::shared_ptr<FileDialogs> dialogs,
                                                      std::filesystem::path start,
                                                      ListPosts window);

} // namespace tarnik::app

#pragma once
// Removing a saved server after the user confirmed it, and choosing the
// DayZ profile folder for the edit form.

#include "app/src/list/command.hpp"
#include "app/src/list/file_dialogs.hpp"
#include "app/src/list/list_window.hpp"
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

boost::asio::awaitable<void> remove_server_task(db::DatabaseService db, std::int64_t server_id,
                                                rt::Sender<ListCommand> list);
boost::asio::awaitable<void> pick_profile_folder_task(std::shared_ptr<FileDialogs> dialogs,
                                                      std::filesystem::path start,
                                                      ListPosts window);

} // namespace tarnik::app

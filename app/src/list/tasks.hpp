#pragma once
// The list service's background tasks. The service never waits: reads and
// saves run in these short tasks, which own copies of what they need and
// report back as ListCommands through a clone of the service's sender. A
// failed send means the service has gone; the task then just ends.

#include "app/src/list/links.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// Runs a task beside the service on its task executor; dropped with a debug
// line when the service has none.
void spawn_list_task(const ListState& state, std::string name, boost::asio::awaitable<void> task);

// Saves `ids` as the custom order after any save under way, or replaces an
// order still waiting for it.
void save_custom_order(const ListState& state, std::vector<std::int64_t> ids);

// The server's mod names (the Workshop id when a name is empty) and how many
// need a download (0 while the mods service can't tell), sent back as
// SelectionModsLoaded.
boost::asio::awaitable<void>
load_selection_mods(SharedServices services, rt::Sender<ListCommand> list, std::int64_t server_id);
boost::asio::awaitable<void> selection_details_task(SharedServices services,
                                                    rt::Sender<ListCommand> list,
                                                    std::int64_t server_id);

boost::asio::awaitable<void> read_played_server_task(db::DatabaseService db,
                                                     std::int64_t account_id,
                                                     std::int64_t server_id,
                                                     rt::Sender<ListCommand> list);
boost::asio::awaitable<void> reload_server_task(db::DatabaseService db, std::int64_t server_id,
                                                rt::Sender<ListCommand> list);
boost::asio::awaitable<void> read_play_times_task(db::DatabaseService db, std::int64_t account_id,
                                                  std::vector<std::int64_t> server_ids,
                                                  rt::Sender<ListCommand> list);
// Tells the list of each new state of the mods until `stop` is cancelled
// or the mods service has gone.
boost::asio::awaitable<void> mods_state_watcher(std::shared_ptr<ModsLink> mods,
                                                rt::Sender<ListCommand> list, rt::CancelToken stop);
boost::asio::awaitable<void> reload_mod_lists_task(std::shared_ptr<ModsLink> mods);
boost::asio::awaitable<void> reload_mod_lists_and_details_task(SharedServices services,
                                                               std::optional<std::int64_t> selected,
                                                               rt::Sender<ListCommand> list);
boost::asio::awaitable<void> load_groups_task(db::DatabaseService db, rt::Sender<ListCommand> list);
boost::asio::awaitable<void> read_tnk_file_task(std::filesystem::path file,
                                                rt::Sender<ListCommand> list);

} // namespace tarnik::app

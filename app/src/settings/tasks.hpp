#pragma once
// The settings service's tasks. The service never waits on the store, the
// file system or a dialog: each of these owns copies of what it needs and
// reports back with a SettingsCommand or a post of its own. A failed send
// means the service has gone; the task then just ends.

#include "app/src/list_inbox/command.hpp"
#include "app/src/settings/command.hpp"
#include "app/src/settings/hooks.hpp"
#include "app/src/settings/state.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// Runs a task beside the service; dropped with a debug line when the
// service has nowhere to run it.
void spawn_settings_task(const SettingsState& state, std::string name,
                         boost::asio::awaitable<void> task);

// Stores the queued changes one at a time, in order; after each stored one
// posts the local time as the last save, after a failed one logs it. A
// queued read of the settings runs in its turn and answers ReadAnswer.
// Ends when the queue's senders have gone.
boost::asio::awaitable<void> save_queue_task(rt::Receiver<SaveJob> jobs);

// The group section's rows from the groups and the saved servers (a failed
// read counts as an empty list).
std::vector<SettingsGroupRow> settings_group_rows(const std::vector<db::ServerGroup>& groups,
                                                  const std::vector<db::SavedServer>& servers);

// The first free default name: "New group", then "New group 2" to
// "New group 999"; empty when all are taken.
std::string free_group_name(const std::vector<db::ServerGroup>& groups);

boost::asio::awaitable<void> post_groups_task(db::DatabaseService db,
                                              rt::Sender<SettingsCommand> own);
// Reads the settings again for `account` and answers ReadAnswer with the
// read's `number`.
boost::asio::awaitable<void> read_settings_task(db::DatabaseService db,
                                                std::optional<db::SteamAccount> account,
                                                std::uint64_t number,
                                                rt::Sender<SettingsCommand> own);
boost::asio::awaitable<void> new_group_task(db::DatabaseService db, rt::Sender<SettingsCommand> own,
                                            rt::Sender<ListCommand> list);
boost::asio::awaitable<void> group_choice_task(db::DatabaseService db, ui::GroupSetting field,
                                               std::int64_t group_id, std::int32_t index,
                                               rt::Sender<SettingsCommand> own,
                                               rt::Sender<ListCommand> list);
// A Rename takes `name` as typed; the store trims it and keeps the old name
// for a blank one.
boost::asio::awaitable<void> group_action_task(db::DatabaseService db, std::int64_t group_id,
                                               ui::GroupAction action, std::string name,
                                               rt::Sender<SettingsCommand> own,
                                               rt::Sender<ListCommand> list);

// Opens the folder chooser near `around` (its nearest existing folder) and
// answers FolderPicked; without a chooser the answer is a cancel.
boost::asio::awaitable<void> pick_folder_task(std::shared_ptr<FileDialogs> dialogs,
                                              std::string kind, std::filesystem::path around,
                                              rt::Sender<SettingsCommand> own);

boost::asio::awaitable<void> measure_backups_task(SettingsHooks hooks, std::filesystem::path folder,
                                                  rt::Sender<SettingsCommand> own);
boost::asio::awaitable<void> delete_backups_task(SettingsHooks hooks,
                                                 std::shared_ptr<mods::ModsService> mods,
                                                 std::filesystem::path folder,
                                                 rt::Sender<SettingsCommand> own);

// Tells the service, `delay` after clamp notice `serial` showed, that its
// time is up; the service clears it unless a later notice came.
boost::asio::awaitable<void> clamp_notice_task(std::shared_ptr<rt::Clock> clock,
                                               std::uint64_t serial, ui::ClampedRow kind,
                                               std::chrono::milliseconds delay,
                                               rt::Sender<SettingsCommand> own);

// Shows the folder (or, when it doesn't exist, its nearest existing folder)
// in the file manager; with `make_first` the folder is made first.
boost::asio::awaitable<void> open_folder_task(SettingsHooks hooks, std::filesystem::path folder,
                                              bool make_first);

} // namespace tarnik::app

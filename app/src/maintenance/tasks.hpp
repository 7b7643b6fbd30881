#pragma once
// The maintenance service's tasks: each runs apart from the service and
// answers, when it answers, with a command to the service's own channel.

#include "app/src/maintenance/move.hpp"
#include "app/src/maintenance/state.hpp"

#include <boost/asio/awaitable.hpp>

namespace tarnik::app::maintenance {

using Commands = rt::Sender<MaintenanceCommand>;

// Posts the folders, measures the data folder, then asks for the last
// session at once and every `every` until `stop` or the channel's end.
boost::asio::awaitable<void> files_task(std::filesystem::path logs, std::filesystem::path data,
                                        MaintenancePosts window, Commands commands,
                                        std::shared_ptr<rt::Clock> clock,
                                        std::chrono::milliseconds every, rt::CancelToken stop);

// Measures the data folder once and sends its size.
boost::asio::awaitable<void> files_size_task(std::filesystem::path data, Commands commands);

boost::asio::awaitable<void> install_id_task(db::DatabaseService db, Commands commands,
                                             std::shared_ptr<rt::Clock> clock,
                                             std::chrono::milliseconds every, int reads,
                                             rt::CancelToken stop);

// The session as the page shows it (date and time in the local zone).
SessionView session_view(const db::LastSession& session, const CrashFindings& findings,
                         bool dismissed, std::int64_t now_ms);

boost::asio::awaitable<void> last_session_task(std::optional<std::filesystem::path> profile_folder,
                                               db::DatabaseService db, MaintenancePosts window,
                                               AppPosts app, Commands commands,
                                               std::function<std::int64_t()> now_ms);

boost::asio::awaitable<void> dismiss_crash_task(db::DatabaseService db);

boost::asio::awaitable<void> measure_task(MeasureInput in, Commands commands,
                                          std::shared_ptr<rt::Clock> clock,
                                          std::chrono::milliseconds least);

boost::asio::awaitable<void> free_task(FreeInput in, std::function<bool()> dayz_running,
                                       Commands commands);

boost::asio::awaitable<void> pick_place_task(std::shared_ptr<FileDialogs> dialogs,
                                             Commands commands);

boost::asio::awaitable<void> move_preview_task(std::filesystem::path place,
                                               MaintenancePosts window);

boost::asio::awaitable<void> move_task(MoveInput in, Commands commands);

// The secrets the support file hides: the stored server passwords and the
// hook's.
boost::asio::awaitable<std::vector<std::string>>
support_secrets(db::DatabaseService db, std::function<std::vector<std::string>()> extra);

boost::asio::awaitable<void> copy_latest_log_task(std::filesystem::path logs,
                                                  db::DatabaseService db,
                                                  std::function<std::vector<std::string>()> extra,
                                                  AppPosts app);

// "tarnik-support-<local date>.zip".
std::string support_file_name(std::int64_t now_ms);

boost::asio::awaitable<void>
save_support_file_task(std::shared_ptr<FileDialogs> dialogs, std::filesystem::path state_folder,
                       std::optional<std::filesystem::path> profile_folder, db::DatabaseService db,
                       std::function<std::vector<std::string>()> extra, AppPosts app,
                       std::string proposed_name);

boost::asio::awaitable<void>
open_folder_task(std::function<Result<void, std::string>(const std::filesystem::path&)> open,
                 std::filesystem::path path);

} // namespace tarnik::app::maintenance

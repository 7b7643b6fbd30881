#pragma once
// The maintenance service's state, owned by its one task, and what the
// start-up gives it.

#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/maintenance/command.hpp"
#include "app/src/maintenance/window.hpp"
#include "app/src/services/app_window.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

// What the service does outside itself; tests replace them.
struct MaintenanceServiceHooks {
    // The desktop's folder picker and save dialog; none reads as a cancel.
    std::shared_ptr<FileDialogs> dialogs;
    // Opens a path (or its nearest existing folder) in the file manager.
    // Blocking; the error is logged.
    std::function<Result<void, std::string>(const std::filesystem::path&)> open_folder;
    // Starts the next instance; with a folder, the one named on the
    // command line (--data) in place of the old.
    std::function<Result<void, std::string>(std::optional<std::filesystem::path>)> relaunch;
    // Whether DayZ runs. Blocking; a failed look counts as not running.
    std::function<bool()> dayz_running;
    // The stored secrets the support file and the copied log hide.
    std::function<std::vector<std::string>()> extra_secrets;
    // The usual data folder, beside which the location note lies; none when
    // HOME isn't usable.
    std::function<std::optional<std::filesystem::path>()> usual_data_folder;
    std::function<std::int64_t()> now_ms;
    std::shared_ptr<rt::Clock> clock;
    // Runs the clean-up of a moved data folder's old copy on Configure.
    std::function<void(std::filesystem::path note_folder)> finish_move;
    // The least time a measurement shows as measuring.
    std::chrono::milliseconds least_measuring{800};
    std::chrono::milliseconds session_every{15000};
    std::chrono::milliseconds install_id_every{10000};
    int install_id_reads = 30;
};

struct MaintenanceState {
    std::vector<std::filesystem::path> libraries;
    std::filesystem::path backups_folder;
    StorageFindings findings;
    CrashFindings crash_findings;
    std::optional<db::DataPaths> paths;
    std::optional<std::filesystem::path> profile_folder;
    std::optional<db::LastSession> last_session;
    std::optional<std::string> install_id;
    std::optional<std::filesystem::path> new_place;
    std::optional<db::DatabaseService> database;
    std::shared_ptr<mods::ModsService> mods;
    bool data_from_command_line = false;
    std::uint64_t files_size = 0;
    bool measured_once = false;
    // A freeing or a move runs: a second one is refused.
    bool freeing = false;
    bool moving = false;
    std::shared_ptr<std::atomic<bool>> stop_flag = std::make_shared<std::atomic<bool>>(false);
    // Ends the files task of the last Configure when another comes.
    std::optional<rt::CancelToken> files_task_stop;

    MaintenancePosts window;
    AppPosts app;
    std::optional<rt::Sender<MaintenanceCommand>> commands;
    boost::asio::any_io_executor executor;
    MaintenanceServiceHooks hooks;
    // How many tasks of each name were started.
    std::map<std::string, std::uint64_t> started_tasks;
};

struct MaintenanceInit {
    MaintenancePosts window;
    AppPosts app;
    rt::Sender<MaintenanceCommand> commands;
    boost::asio::any_io_executor executor;
    MaintenanceServiceHooks hooks;
};

MaintenanceState make_maintenance_state(MaintenanceInit init);

// Handles one command without waiting: everything slow runs in a task that
// answers with a further command.
void maintenance_dispatch(MaintenanceState& s, MaintenanceCommand command);

// The Install ID as shown: the digest's first 12 characters in three groups
// of 4 joined by "-".
std::string install_id_shown(std::string_view digest);

// A move's progress as its task: `copied` of `total` bytes and the capped
// percent.
ui::TaskView move_task_view(std::uint64_t copied, std::uint64_t total);

// Lets a move's progress through to the window at most 30 times a second,
// and once more when the copy reaches its total: the copy reports every
// file, and a folder of 50,000 small ones would queue a post for each.
class MoveProgressPacer {
public:
    static constexpr std::chrono::milliseconds gap{34};

    // Whether the report of `copied` at `now` goes to the window.
    bool due(std::uint64_t copied, std::uint64_t total, std::chrono::steady_clock::time_point now);

private:
    std::optional<std::chrono::steady_clock::time_point> last_;
    bool reached_total_ = false;
};

} // namespace tarnik::app

#pragma once
// The backup service's state, owned by its one task, and what the start-up
// gives it.

#include "app/src/backup/command.hpp"
#include "app/src/backup/news.hpp"
#include "app/src/backup/preview.hpp"
#include "app/src/backup/setup_file.hpp"
#include "app/src/backup/window.hpp"
#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/services/app_window.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

// What the service does outside itself; tests replace them.
struct BackupHooks {
    // The desktop's file choosers; none reads as a cancel.
    std::shared_ptr<FileDialogs> dialogs;
    // The export's proposed file name for the account's display name.
    std::function<std::string(std::string_view)> proposed_name = backup::export_file_name_now;
    backup::PreviewOptions preview;
};

// Named apart from ui::BackupState, the screen's panel.
struct BackupServiceState {
    std::optional<db::SteamAccount> account;
    std::optional<db::DataPaths> paths;
    std::optional<db::DatabaseService> db;
    // The previewed setup file waiting for Import, with its scratch folder.
    std::optional<backup::SetupPreview> pending;
    // A preview or an import runs: the commands that came meanwhile wait
    // here, in order, and are handled once it has ended.
    bool busy = false;
    std::deque<BackupCommand> waiting;
    // The scratch folders an earlier run left were cleared (once, when the
    // folders first came, before anything of this run makes one).
    bool scratch_cleared = false;
    BackupPosts window;
    AppPosts app;
    std::optional<rt::Sender<BackupCommand>> commands;
    std::optional<rt::NewsSender<SetupImported>> imports;

    boost::asio::any_io_executor executor;
    BackupHooks hooks;
    // How many tasks of each name were started.
    std::map<std::string, std::uint64_t> started_tasks;
};

struct BackupInit {
    BackupPosts window;
    AppPosts app;
    rt::Sender<BackupCommand> commands;
    std::optional<rt::NewsSender<SetupImported>> imports;
    boost::asio::any_io_executor executor;
    BackupHooks hooks;
};

BackupServiceState make_backup_state(BackupInit init);

// Handles one command without waiting: the counts, the preview, the import,
// the export and the file choosers run as tasks that answer, when they
// answer, with a further command. While a preview or an import runs, the
// commands that come wait for its end, so each is handled after the one
// before it has finished.
void backup_dispatch(BackupServiceState& s, BackupCommand command);

// Removes a pending preview's scratch folder, as at the service's end.
void drop_pending_preview(BackupServiceState& s);

// The snapshot run's demo states (demo.cpp).
void backup_demo_state(BackupServiceState& s, const std::string& name);

// A count as the screen shows it: 2147483647 when it doesn't fit.
std::int32_t shown_count(std::int64_t n);

} // namespace tarnik::app

#pragma once
// The backup service's tasks (tasks.cpp): each owns copies of what it needs,
// never touches the service's state, and answers, when it answers, with a
// command on the service's channel.

#include "app/src/backup/command.hpp"
#include "app/src/backup/export.hpp"
#include "app/src/backup/news.hpp"
#include "app/src/backup/preview.hpp"
#include "app/src/backup/setup_file.hpp"
#include "app/src/backup/window.hpp"
#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/services/app_window.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

// Logs a refused file and shows why.
void post_refusal(const BackupPosts& window, backup::SetupRefusal refusal);

// What an export would hold, answered as Counted.
boost::asio::awaitable<void> count_task(db::DatabaseService db, rt::Sender<BackupCommand> to);

// The save dialog, then the export to the chosen file and its notice;
// nothing when the dialog was cancelled.
boost::asio::awaitable<void> export_setup_task(std::shared_ptr<FileDialogs> dialogs,
                                               db::DatabaseService db, BackupPosts window,
                                               AppPosts app, std::string proposed,
                                               backup::ExportRequest request);

// Clears what an earlier run left in the scratch folder, answered as
// ScratchCleared.
boost::asio::awaitable<void> clear_scratch_task(db::DataPaths paths, rt::Sender<BackupCommand> to);

// The open dialog and the chosen file's name and bytes, answered as
// ImportFileChosen (with no name when it was cancelled).
boost::asio::awaitable<void> pick_setup_file(std::shared_ptr<FileDialogs> dialogs,
                                             rt::Sender<BackupCommand> to);

// The preview of a chosen file, answered as PreviewEnded; a refusal is
// posted on the way.
boost::asio::awaitable<void> preview_task(std::string name, std::string bytes, db::DataPaths paths,
                                          db::DatabaseService db, backup::PreviewOptions options,
                                          BackupPosts window, rt::Sender<BackupCommand> to);

// The import of a previewed file, answered as ImportEnded.
boost::asio::awaitable<void> import_task(db::DatabaseService db,
                                         std::shared_ptr<backup::SetupPreview> preview,
                                         db::SetupImportChoices choices, std::string passphrase,
                                         std::optional<std::int64_t> account, db::DataPaths paths,
                                         BackupPosts window, AppPosts app,
                                         std::optional<rt::NewsSender<SetupImported>> imports,
                                         rt::Sender<BackupCommand> to);

} // namespace tarnik::app

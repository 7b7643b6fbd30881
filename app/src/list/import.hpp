#pragma once
// Importing: a pasted text, a handed-over link or a .tnk file read as a
// shared server and handed to the adding path; the other kinds of shared
// file are passed on or refused.

#include "app/src/desktop/file_dialogs.hpp"
#include "app/src/list_inbox/command.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace tarnik::app {

struct ListState;

void import_text(ListState& state, const std::string& text);
// Posts the import panel, emptied.
void open_import(const ListState& state);
// Spawns open_tnk_file_task.
void open_tnk_file(ListState& state);

// The file chooser, then the chosen file's text as ImportText (or
// ShowImportFailed when it can't be read); nothing when cancelled.
boost::asio::awaitable<void> open_tnk_file_task(std::shared_ptr<FileDialogs> dialogs,
                                                rt::Sender<ListCommand> list);

// A .tnk file's contents as text. Only a regular file is read, never
// through a link; one larger than a server file may be is refused before it
// is read, and a read that goes on past `time_limit` (a stalled disk or
// network mount) gives up. Blocking.
Result<std::string, std::string>
read_share_file(const std::filesystem::path& file,
                std::chrono::milliseconds time_limit = std::chrono::seconds(10));

} // namespace tarnik::app

#pragma once
// The moved data folder's housekeeping: deleting the old copy that a move
// left behind, and the file copy of a move.

#include "rt/src/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The list a move leaves in the folder it copied: where the copy went and
// every file and folder it copied. The clean-up deletes nothing else.
inline constexpr std::string_view moved_list_name = ".tarnik-moved";

// Deletes the old copy named by the "old:" line of the location note beside
// the usual data folder, then rewrites the note without it. Only what the
// list of the copy (moved_list_name) in that folder names is deleted, and
// only when the list names the folder in use as where the copy went; what
// else lies there stays, and so does the folder then. It never deletes in
// the folder in use (the note's first line, and only while it holds
// client.db), anything above or inside it, HOME, "/" or the note's own
// folder; a refused or failed deletion is logged and the note kept, so the
// next start tries again. Reports through the log only (tarnik::paths).
void finish_data_folder_move(const std::filesystem::path& usual_data_folder);

// Starts the clean-up job on the blocking pool: the usual folders are
// computed, then finish_data_folder_move runs on them. Returns at once.
void start_data_folder_cleanup();

using CopyProgress = std::function<void(std::uint64_t total, std::uint64_t file_size)>;

// Copies a data folder's files into `target` (regular files and folders;
// links, devices and sockets are skipped), leaving out the top-level names
// in `leave_out` (ASCII case ignored), then writes the list of the copy
// into `source`. The left-out names that are files at the top are listed
// too: they are the database's, which reaches the copy by its own copy. The
// error is the first I/O error's text, or "cancelled" when the flag was set
// before an entry. `copied_file`, when given, hears of each file once it is
// written, by its path below the source.
Result<void, std::string>
copy_data_folder_tree(const std::filesystem::path& source, const std::filesystem::path& target,
                      const std::vector<std::string>& leave_out, std::atomic<std::uint64_t>& copied,
                      const std::atomic<bool>& cancel, const CopyProgress& progress,
                      const std::function<void(const std::filesystem::path&)>& copied_file = {});

} // namespace tarnik::app

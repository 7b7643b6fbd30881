#pragma once
// Moving the data folder to a new place. The order is what makes a stop, a
// crash or kill -9 at any step harmless: the files are copied first (a
// marker in the new place names it as an unfinished copy, which a later
// try clears), then the database's writes are held (a write after the copy
// would be lost), the database is copied by itself (VACUUM INTO), the copy
// is checked (every file's hash, taken while copying, against the copy read
// back, and PRAGMA quick_check), the location note is written whole, and
// the program restarts on the new place. Until the note is written the old
// folder stays in use; once it is, the new one is whole. A failed restart
// takes the note back and lets the writes go on. The old copy is deleted by
// the next start, and only what the copy's list names.

#include "db/src/paths.hpp"
#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// The marker of an unfinished copy, inside the new place; it names the
// folder the copy came from.
inline constexpr std::string_view unfinished_copy_marker = ".tarnik-copy-unfinished";

struct DiskFree {
    bool known = false;
    std::uint64_t free = 0;
    // The first two components of the path ("/home").
    std::filesystem::path shown;
};

// The space an unprivileged user may fill on the file system holding
// `path` (statvfs). Blocking.
DiskFree disk_free_space(const std::filesystem::path& path);

// The chosen folder itself when it is named like the data folder, else
// the data folder's name inside it.
std::filesystem::path new_place_for(const std::filesystem::path& chosen,
                                    const std::filesystem::path& data_folder);

// Why `place` can't take the data folder: it is the data folder, inside it,
// or holds it, compared where they really lie (links and ".." resolved, a
// place that doesn't exist yet by its nearest existing folder).
std::optional<std::string> refuse_new_place(const std::filesystem::path& place,
                                            const std::filesystem::path& data_folder);

// One file the copy wrote, with the SHA-256 of what it wrote.
struct CopiedFile {
    std::filesystem::path relative;
    std::uint64_t size = 0;
    std::array<unsigned char, 32> sha256{};
};

// Whether the copy holds every file as it was written, and nothing more:
// each file's bytes read back against its hash, the copy's size (links
// count 0) against the files' sum and the database, and a database that
// passes PRAGMA quick_check. A size that can't be measured fails. Blocking.
Result<void, std::string> check_copy(const std::filesystem::path& copy,
                                     const std::vector<CopiedFile>& files);

struct MoveInput {
    db::DatabaseService db;
    db::DataPaths paths;
    std::filesystem::path new_place;
    // Where the location note goes: beside the usual data folder, or beside
    // the new place when the data folder was named on the command line.
    std::filesystem::path note;
    std::shared_ptr<std::atomic<bool>> stop;
    std::uint64_t total = 1;
    // The running byte count after each file.
    std::function<void(std::uint64_t copied, std::uint64_t total)> progress;
    // Starts the next instance on the new place.
    std::function<Result<void, std::string>()> relaunch;
};

// The whole move, up to the started restart; the error is its text
// ("cancelled" for a stop). After a failure the new place is removed when
// the move made it (or found it empty), and the database's writes go on.
boost::asio::awaitable<Result<void, std::string>> run_move(MoveInput in);

} // namespace tarnik::app

/*
 * Keeps one log file per UTC day and limits how many pile up. DailyLogFile::write compares the
 * name for the current day with the open file's name; when they differ it closes the file, prunes
 * the folder and opens the new one. Pruning comes before opening, both here and in open(), so that
 * there is room for the file about to be made.
 */
#include "app/src/logging/log_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace tarnik::app {

namespace fs = std::filesystem;

std::string log_file_name_for(std::chrono::system_clock::time_point t) {
    // floor rounds towards the earlier day even before 1970, where a plain cast would round
    // towards zero. The zero-padded fields make name order equal date order, which prune_log_files
    // uses to settle ties.
    auto days = std::chrono::floor<std::chrono::days>(t);
    std::chrono::year_month_day ymd{days};
    return fmt::format("{}.{:04}-{:02}-{:02}.log", log_file_prefix, static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
}

namespace {

struct Candidate {
    fs::path path;
    std::int64_t created_ns;
    std::string name;
};

// Birth time where the file system records it, else the modification time.
std::int64_t creation_ns(const fs::path& p) {
    struct statx sx {};
    // A symbolic link is measured itself, not its target. The result is nanoseconds since 1970: 1
    // s and 5 ns give 1000000005. A failed call gives 0, which sorts before any later time.
    if (::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        const auto& ts = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
        return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
    return 0;
}

bool is_log_file_name(const std::string& name) {
    return name.starts_with(log_file_prefix) && name.ends_with("log");
}

} // namespace

void prune_log_files(const fs::path& folder) {
    std::vector<Candidate> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        std::fprintf(stderr, "the log folder couldn't be read: %s\n", ec.message().c_str());
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            std::fprintf(stderr, "the log folder couldn't be read: %s\n", ec.message().c_str());
            return;
        }
        std::error_code tec;
        if (!it->is_regular_file(tec))
            continue;
        auto name = it->path().filename().string();
        if (!is_log_file_name(name))
            continue;
        files.push_back({it->path(), creation_ns(it->path()), name});
    }
    // This return also keeps the unsigned subtraction below from wrapping round.
    if (files.size() < log_files_kept)
        return;
    // Oldest first; the day in the name settles files made at the same instant.
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        return a.created_ns != b.created_ns ? a.created_ns < b.created_ns : a.name < b.name;
    });
    // With 16 files and a limit of 14, excess is 16 - 13 = 3, so 13 stay and the new day's file
    // makes 14.
    std::size_t excess = files.size() - (log_files_kept - 1);
    for (std::size_t i = 0; i < excess; ++i) {
        std::error_code rec;
        // remove returns false without an error when the file has already gone, which needs no
        // message. A failed deletion doesn't stop the others.
        if (!fs::remove(files[i].path, rec) && rec)
            std::fprintf(stderr, "an old log file couldn't be deleted: %s: %s\n",
                         files[i].path.c_str(), rec.message().c_str());
    }
}

std::optional<DailyLogFile> DailyLogFile::open(fs::path folder, WallClock clock) {
    DailyLogFile f(std::move(folder), std::move(clock));
    prune_log_files(f.folder_);
    if (!f.open_for(log_file_name_for(f.clock_())))
        return std::nullopt;
    return f;
}

bool DailyLogFile::open_for(const std::string& name) {
    auto path = folder_ / name;
    // O_APPEND lets a restart on the same day continue the file. The name is recorded only after a
    // successful open.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    fd_.reset(fd);
    current_name_ = name;
    return true;
}

void DailyLogFile::write(std::string_view line) {
    auto name = log_file_name_for(clock_());
    if (name != current_name_) {
        fd_.reset();
        // If opening fails, the empty name differs from every day's name, so the next line tries
        // again.
        current_name_.clear();
        prune_log_files(folder_);
        if (!open_for(name))
            return;
    }
    if (!fd_)
        return;
    while (!line.empty()) {
        // write may take only part of the line: after 60 of 100 bytes the loop sends the other 40.
        // An interrupted call is repeated; another error drops the rest.
        auto n = ::write(fd_.get(), line.data(), line.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        line.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace tarnik::app

#include "app/src/updates/folder_lock.hpp"

#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tarnik::app {

namespace {

int open_folder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void lock_waiting(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Seconds to a tenth, as the start's lines give them.
double seconds(std::chrono::milliseconds d) {
    return std::round(static_cast<double>(d.count()) / 100) / 10;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : fd_(open_folder(folder)) {
    if (fd_)
        lock_waiting(fd_.get());
}

std::optional<FolderLock> FolderLock::within(const std::filesystem::path& folder,
                                             std::chrono::milliseconds limit) {
    return until(folder, std::chrono::steady_clock::now() + limit);
}

std::optional<FolderLock> FolderLock::until(const std::filesystem::path& folder,
                                            std::chrono::steady_clock::time_point deadline) {
    FolderLock lock;
    lock.fd_.reset(open_folder(folder));
    if (!lock.fd_)
        return lock;
    for (;;) {
        if (::flock(lock.fd_.get(), LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return lock; // unlockable: as above, the work goes on
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(5), deadline - now));
    }
}

std::string StartLockWait::held_text() const {
    if (waited_out_before)
        return "was held past the wait of the apply step that made this start, and still was "
               "when this start looked at it";
    const auto held = spent->last_held;
    if (held >= limit)
        return fmt::format("was held for over {:g} s", seconds(limit));
    // A later wait of the start, which had only what was left of the limit.
    if (held < std::chrono::milliseconds(100))
        return fmt::format("was held when this start looked at it again, past the {:g} s that "
                           "this start waits for it in all",
                           seconds(limit));
    return fmt::format("was held for {:g} s this time, which took this start past the {:g} s "
                       "that it waits for it in all",
                       seconds(std::chrono::duration_cast<std::chrono::milliseconds>(held)),
                       seconds(limit));
}

std::optional<FolderLock> FolderLock::for_start(const std::filesystem::path& folder,
                                                const StartLockWait& wait) {
    using std::chrono::steady_clock;
    auto& spent = *wait.spent;
    const auto began = steady_clock::now();
    // The limit is for the time the start waits, in all of its waits: one
    // that found the folder free at once and comes back a minute later has
    // spent none of it. Every wait of this one ends at the same instant, so
    // that a wait that runs out has waited all that was left.
    const auto left_at_start =
        std::max(steady_clock::duration(0), steady_clock::duration(wait.limit) - spent.waited);
    const auto end = began + left_at_start;
    // What this wait took is added to the start's, and, should it give up,
    // kept for its line.
    const auto done = [&spent, began](std::optional<FolderLock> got) {
        const auto took = steady_clock::now() - began;
        spent.waited += took;
        if (!got) {
            spent.gave_up = true;
            spent.last_held = took;
        }
        return got;
    };
    if (spent.gave_up || left_at_start == steady_clock::duration(0) || wait.waited_out_before)
        // The start, or the click it is part of, has had its wait: whether
        // the lock is free now, once.
        return done(within(folder, std::chrono::milliseconds(0)));
    if (!spent.said) {
        if (auto quick = until(folder, std::min(end, began + wait.say_after)))
            return done(std::move(quick));
        spent.said = true;
        if (wait.say)
            wait.say(fmt::format(
                "this start waits for the AppImage's folder {}, which an update's "
                "install or another start of Tarnik holds; it goes on once that "
                "lets it go, or after {:g} s without it",
                utf8_lossy(folder.native()),
                seconds(std::chrono::duration_cast<std::chrono::milliseconds>(left_at_start))));
    }
    return done(until(folder, end));
}

std::optional<FolderLock> FolderLock::adopt(int fd, const std::filesystem::path& folder) {
    struct stat handed {
    }, named{};
    if (fd < 0 || ::fstat(fd, &handed) != 0 || !S_ISDIR(handed.st_mode) ||
        ::stat(folder.c_str(), &named) != 0 || handed.st_dev != named.st_dev ||
        handed.st_ino != named.st_ino)
        return std::nullopt;
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return std::nullopt;
    FolderLock lock;
    lock.fd_.reset(fd);
    // Held already through this descriptor when it was handed on locked:
    // taking it again through the same one then returns at once.
    lock_waiting(fd);
    return lock;
}

void FolderLock::release() {
    if (!fd_)
        return;
    (void)::flock(fd_.get(), LOCK_UN);
    fd_.reset();
}

} // namespace tarnik::app

#pragma once
// The lock on the AppImage's folder, which every change to the AppImage,
// its kept build and its first-start marker is made under: an install from
// the check of the download to its rename, a start's check of the marker,
// the apply step's judgement and every take-back. It is an flock on the
// folder itself, since the files in it are replaced whole.
//
// It can be handed on: whoever starts the apply step to install a waiting
// update takes the lock, checks the download and passes the locked
// descriptor to the step (rt::ChildOptions::keep_fd, "--locked-folder N"),
// which holds it through its wait for the start that asked for it and its
// install, and releases it once the new build is in place. A start that
// comes meanwhile waits at the lock and sees the install done.
//
// Where the folder can't be opened the work goes on unlocked: a lock that
// can't be had must never keep a start from running.
// Blocking file work.

#include "rt/src/unique_fd.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

// How a start waits for the lock: an install the apply step holds it for
// can take a while (the step first waits for the Tarnik that asked for it
// to end), and a start that waits says so once, and gives up in the end.
// Every wait made through one StartLockWait and its copies is one start's:
// they share one limit for the time they wait in all, the line is said
// once, and once the limit has passed a later wait only looks whether the
// lock is free, so that a start waits `limit` at most in all.
struct StartLockWait {
    std::chrono::milliseconds say_after{1000};
    std::chrono::milliseconds limit{120'000};
    // Given the line to say, once, after `say_after`; none: nothing is said.
    std::function<void(const std::string&)> say;
    // The apply step that made this start waited for the lock past its own
    // limit just before (StartImage::folder_waited_out): a click waits that
    // limit once, so this start only looks whether the lock is free.
    bool waited_out_before = false;

    // Kept to the clock's own precision: a wait cut to whole milliseconds
    // that ran the whole limit would seem to have stopped short of it.
    struct Spent {
        std::chrono::steady_clock::duration waited{0}; // in all of the start's waits
        bool said = false;
        bool gave_up = false;
        // How long the wait that gave up found the folder held.
        std::chrono::steady_clock::duration last_held{0};
    };
    std::shared_ptr<Spent> spent = std::make_shared<Spent>();
    // Whether a wait of this start has already passed the limit.
    bool gave_up() const { return spent->gave_up; }
    // How long the folder was held in the wait that gave up, as a line
    // says it after "the AppImage's folder ": "was held for over 120 s", or,
    // for a later wait of the same start, how long that one found it held;
    // or that it was still held after the wait of the step that made this
    // start.
    std::string held_text() const;
};

class FolderLock {
public:
    // Waits for the lock on `folder` as long as it takes.
    explicit FolderLock(const std::filesystem::path& folder);
    // Waits at most `limit` (for a thread that must not hang on a start
    // that is stuck holding it); none when the lock wasn't had by then.
    static std::optional<FolderLock> within(const std::filesystem::path& folder,
                                            std::chrono::milliseconds limit);
    // The same until `deadline`.
    static std::optional<FolderLock> until(const std::filesystem::path& folder,
                                           std::chrono::steady_clock::time_point deadline);
    // A start's wait (StartLockWait): none when the limit passed first.
    static std::optional<FolderLock> for_start(const std::filesystem::path& folder,
                                               const StartLockWait& wait);
    // The lock handed on as descriptor `fd`, once it is seen to be a
    // descriptor of `folder`: the lock is then held through it (taken anew,
    // should the one who handed it on not hold it), and it is close-on-exec
    // from here on. None when `fd` is no descriptor of that folder.
    static std::optional<FolderLock> adopt(int fd, const std::filesystem::path& folder);

    // Closing it ends the lock once no copy of the descriptor is left: a
    // copy handed on keeps it.
    FolderLock(FolderLock&&) = default;
    FolderLock& operator=(FolderLock&&) = default;
    ~FolderLock() = default;

    // The locked descriptor, to hand on; -1 when the folder couldn't be
    // opened.
    int fd() const { return fd_.get(); }
    // Ends the lock at once, for every holder of this descriptor: a copy
    // handed on (or kept by a process between, as the AppImage's runtime
    // keeps what it was started with) no longer holds it.
    void release();

private:
    FolderLock() = default;
    rt::UniqueFd fd_;
};

} // namespace tarnik::app

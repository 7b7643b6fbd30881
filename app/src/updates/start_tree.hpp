#pragma once
// A start Tarnik makes and whatever comes of it: the program started, and
// every process it leaves running, in whatever process group or session
// that moved into. A launcher at the AppImage's path may run the build in
// its own place, in the background of a script that ends at once
// (`( … &)`), in a session of its own (`setsid -f`), as a job of its own
// (`set -m`) or behind a double fork: each of these leaves what it started
// in another group, and some in another session, so neither tells where
// the start went.
//
// While a StartTree lives, this process is the subreaper of what it starts:
// whatever of it is orphaned comes here rather than to init, so a process of
// the tree that runs has a parent in the tree or this process. Every child
// this process gains meanwhile, other than those it had when the tree
// began, is the tree's: whoever makes a tree starts nothing else until it
// is done with it. Only the tree's processes are ever waited for.
// Blocking process work (/proc).

#include "rt/src/child_process.hpp"
#include "rt/src/result.hpp"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

namespace tarnik::app {

class StartTree {
public:
    StartTree();
    ~StartTree();
    StartTree(const StartTree&) = delete;
    StartTree& operator=(const StartTree&) = delete;

    // Starts the program as this process's child, in a session of its own:
    // it outlives this process, and no terminal's signals reach it.
    Result<pid_t, std::error_code> start(rt::ChildOptions options);
    pid_t root() const { return root_; }

    // Reaps what of the tree has ended, and tells whether any of it still
    // runs; the wait's error when one failed. Once nothing of it runs, the
    // answer stays so without another look.
    Result<bool, std::error_code> runs();
    // How the program started ended, once it has.
    const std::optional<rt::ChildExit>& root_exit() const { return root_exit_; }
    // How the last of the other processes that came here ended.
    const std::optional<rt::ChildExit>& last_exit() const { return last_exit_; }
    // How process `pid` of the tree ended, once it was reaped here; none
    // while it runs, or when it was never this process's to reap (its own
    // parent in the tree reaped it).
    std::optional<rt::ChildExit> exit_of(pid_t pid) const;
    // Every process of the tree that has been this process's child: the
    // program started, and what came here of it.
    const std::vector<pid_t>& seen() const { return seen_; }

    // Ends the whole tree: every process of it, down through what each
    // started, is killed, and what comes here reaped.
    void kill_all();

private:
    // The tree's processes that are this process's children, and not yet
    // reaped.
    std::map<pid_t, bool> ours_; // pid: whether it is the root
    // The children this process had when the tree began, with their start:
    // never the tree's.
    std::map<pid_t, std::uint64_t> before_;
    pid_t root_ = -1;
    bool was_reaper_ = false;
    bool ended_ = false; // nothing of the tree is left, as runs() found
    std::optional<rt::ChildExit> root_exit_, last_exit_;
    std::map<pid_t, rt::ChildExit> exits_; // of each process reaped here
    std::vector<pid_t> seen_;

    // Takes every child of this process that isn't one of `before_` for the
    // tree's; `thorough` reads every process's parent, where the list of
    // children may have missed one that came meanwhile.
    void adopt(bool thorough);
    // Reaps the tree's children that have ended; the wait's error.
    std::optional<std::error_code> reap();
};

} // namespace tarnik::app

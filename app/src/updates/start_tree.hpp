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

#include "app/src/updates/start_record.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/result.hpp"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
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

    // Ends the whole tree, every process of it down through what each
    // started, in an order that lets an AppImage's runtime unmount its image
    // (`runtime` tells one: a process that passes a stop on to the program
    // it runs and unmounts once that program has ended; a SIGKILL to it
    // leaves the mount behind, dead):
    //   1. each process is asked to end once, by SIGTERM and a SIGCONT that
    //      lets a stopped one act on it: this process asks its own children
    //      (the program started, and what came here), each as it comes,
    //      and leaves the rest to their parents, so that a runtime's
    //      program never hears the stop from both; one of the rest that is
    //      stopped is let go on once the stop its parent passes on waits
    //      for it, never before; for a few seconds;
    //   2. what is left of it other than a runtime is killed, and a runtime
    //      given a moment to see its program end and unmount; what a runtime
    //      starts once the stop began is its unmount's own help (libfuse's
    //      fusermount3, for a user) and is left to it;
    //   3. whatever still runs is killed.
    // What comes here is reaped. All of it within stop_limit: a process the
    // kernel holds (a file system that doesn't answer) is left at last.
    // Whoever stops a tree may hold the AppImage folder's lock meanwhile,
    // so the ask is short: long enough for Tarnik, which acts on a stop
    // within 3 s before its event loop and then waits up to 1 s for that
    // lock to note how it ended.
    void stop_in_order(const std::function<bool(pid_t)>& runtime);
    static constexpr std::chrono::seconds asked_to_end{5}, runtime_unmounts{2}, stop_limit{10};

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
    // tree's; `thorough` reads every process's parent (from `processes`,
    // when given, as running_processes() read them just now), where the
    // list of children may have missed one that came meanwhile.
    void adopt(bool thorough,
               const std::vector<std::pair<pid_t, ProcessStat>>* processes = nullptr);
    // Reaps the tree's children that have ended; the wait's error.
    std::optional<std::error_code> reap();
    // Reaps and adopts, and gives the tree's processes that run now, each
    // with its parent and start: its children here, and what descends from
    // them, which would come here one level at a time as their parents end.
    std::vector<std::pair<pid_t, ProcessStat>> members();
    // `sig` to process `pid` of the tree, started at `since`.
    void signal(pid_t pid, std::uint64_t since, int sig);
};

// Ends process `pid`, started at `since`, which isn't this process's child
// (a start that another click made), in the order StartTree::stop_in_order
// ends a tree: where `runtime` tells that its parent is the AppImage's
// runtime that runs it, that parent is asked to end, which passes the ask
// on and unmounts once its program has ended; otherwise the process itself
// is asked. One stopped is let go on once the ask waits for it. After
// StartTree::asked_to_end what still runs of the process is killed, and
// after StartTree::runtime_unmounts its runtime too. All of it within
// StartTree::stop_limit: whether the process has ended by then (one the
// kernel holds is left at last).
bool stop_start_in_order(pid_t pid, std::uint64_t since, const std::function<bool(pid_t)>& runtime);

} // namespace tarnik::app

#include "app/src/updates/start_tree.hpp"

#include "app/src/updates/start_record.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/unique_fd.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string_view>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

// This process's children as the kernel lists them for each of its
// threads; none known when the kernel keeps no such list.
std::optional<std::vector<pid_t>> listed_children() {
    std::vector<pid_t> out;
    bool listed = false;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        auto text = rt::read_regular_file(it->path() / "children", 1 << 20);
        if (!text)
            continue;
        listed = true;
        std::string_view rest(*text);
        while (!rest.empty()) {
            const auto start = rest.find_first_not_of(" \n");
            if (start == std::string_view::npos)
                break;
            rest.remove_prefix(start);
            const auto stop = std::min(rest.find_first_of(" \n"), rest.size());
            if (const auto pid = rt::parse_unsigned<std::uint32_t>(rest.substr(0, stop));
                pid && *pid > 0)
                out.push_back(static_cast<pid_t>(*pid));
            rest.remove_prefix(stop);
        }
    }
    if (!listed)
        return std::nullopt;
    return out;
}

// Every child of this process that runs, read from each process's parent.
std::vector<std::pair<pid_t, std::uint64_t>> children_read() {
    std::vector<std::pair<pid_t, std::uint64_t>> out;
    const pid_t self = ::getpid();
    for (const auto& [pid, st] : running_processes())
        if (st.parent == self)
            out.emplace_back(pid, st.since);
    return out;
}

// SIGKILL to process `pid` only while it is the process that started at
// `since`: a process that isn't our child may end, be reaped by its own
// parent and leave its number to another between the look and the kill.
void kill_if_still(pid_t pid, std::uint64_t since) {
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    rt::UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!fd)
        return;
    const auto st = process_stat(pid);
    if (!st || st->since != since)
        return;
    (void)::syscall(SYS_pidfd_send_signal, fd.get(), SIGKILL, nullptr, 0);
#else
    // Without a descriptor of the process it is left to its own turn: once
    // its parent is killed it comes here, and is killed as a child.
    (void)pid;
    (void)since;
#endif
}

} // namespace

StartTree::StartTree() {
    int was = 0;
    if (::prctl(PR_GET_CHILD_SUBREAPER, &was) == 0)
        was_reaper_ = was != 0;
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const auto& [pid, since] : children_read())
        before_.emplace(pid, since);
    // A child that has ended and waits for whoever started it to reap it
    // shows no start: it is another's all the same, and never reaped here.
    if (const auto listed = listed_children())
        for (const pid_t pid : *listed)
            if (!before_.contains(pid)) {
                const auto st = process_stat(pid);
                before_.emplace(pid, st ? st->since : 0);
            }
}

StartTree::~StartTree() {
    (void)::prctl(PR_SET_CHILD_SUBREAPER, was_reaper_ ? 1 : 0);
}

Result<pid_t, std::error_code> StartTree::start(rt::ChildOptions options) {
    options.new_session = true;
    auto pid = rt::start_child(options);
    if (!pid)
        return pid;
    root_ = *pid;
    ours_.emplace(*pid, true);
    seen_.push_back(*pid);
    return pid;
}

void StartTree::adopt(bool thorough) {
    const auto take = [&](pid_t pid, std::optional<std::uint64_t> since) {
        if (ours_.contains(pid))
            return;
        if (const auto had = before_.find(pid); had != before_.end()) {
            if (!since)
                if (const auto st = process_stat(pid))
                    since = st->since;
            // One that has ended can't be told by its start: a number isn't
            // given again while it waits to be reaped, so it is the one
            // this process had.
            if (!since || *since == had->second)
                return;
        }
        ours_.emplace(pid, false);
        seen_.push_back(pid);
    };
    const auto listed = thorough ? std::nullopt : listed_children();
    if (listed) {
        for (const pid_t pid : *listed)
            take(pid, std::nullopt);
        return;
    }
    for (const auto& [pid, since] : children_read())
        take(pid, since);
    // One that has ended waits to be reaped, and no longer says who its
    // parent is: the tree's roots that have ended are reaped through
    // ours_, and any other is looked for by a wait that takes nothing.
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid <= 0)
            return;
        if (ours_.contains(info.si_pid) || before_.contains(info.si_pid))
            return;
        ours_.emplace(info.si_pid, false);
        seen_.push_back(info.si_pid);
    }
}

std::optional<std::error_code> StartTree::reap() {
    for (auto it = ours_.begin(); it != ours_.end();) {
        int status = 0;
        const pid_t r = ::waitpid(it->first, &status, WNOHANG);
        if (r == it->first) {
            const auto exit = rt::child_exit_of(status);
            (it->second ? root_exit_ : last_exit_) = exit;
            exits_.insert_or_assign(it->first, exit);
            it = ours_.erase(it);
            continue;
        }
        if (r == 0) {
            ++it;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Not ours after all (another wait of this process took it): only
        // the program started must be this one's to see.
        if (errno == ECHILD && !it->second) {
            it = ours_.erase(it);
            continue;
        }
        return std::error_code(errno, std::system_category());
    }
    return std::nullopt;
}

std::optional<rt::ChildExit> StartTree::exit_of(pid_t pid) const {
    const auto at = exits_.find(pid);
    return at == exits_.end() ? std::nullopt : std::optional<rt::ChildExit>(at->second);
}

Result<bool, std::error_code> StartTree::runs() {
    // Every process of the tree that runs has a parent in it or is this
    // process's child: once none is, nothing of it can come back.
    if (ended_)
        return false;
    if (const auto failed = reap())
        return err(*failed);
    adopt(false);
    if (!ours_.empty())
        return true;
    // Nothing of it seen here: looked at once more through every process,
    // since the kernel's list of children may miss one that came meanwhile.
    adopt(true);
    if (const auto failed = reap())
        return err(*failed);
    ended_ = ours_.empty();
    return !ended_;
}

void StartTree::kill_all() {
    using Clock = std::chrono::steady_clock;
    // A process killed ends at once, unless the kernel holds it (a file
    // system that doesn't answer); that one is left at last.
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
        (void)reap();
        adopt(true);
        if (ours_.empty())
            return;
        // What descends from the tree's children, which would come here one
        // level at a time as their parents end.
        const auto processes = running_processes();
        std::set<pid_t> tree;
        for (const auto& [pid, root] : ours_)
            tree.insert(pid);
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [pid, st] : processes)
                if (!tree.contains(pid) && tree.contains(st.parent)) {
                    tree.insert(pid);
                    kill_if_still(pid, st.since);
                    grew = true;
                }
        }
        // A child of ours keeps its number until it is reaped.
        for (const auto& [pid, root] : ours_)
            ::kill(pid, SIGKILL);
        while (Clock::now() < until) {
            (void)reap();
            if (ours_.empty())
                break;
            ::usleep(5'000);
        }
    }
}

} // namespace tarnik::app

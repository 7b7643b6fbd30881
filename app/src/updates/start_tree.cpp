#include "app/src/updates/start_tree.hpp"

#include "app/src/updates/start_record.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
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

// `sig` to process `pid` only while it is the process that started at
// `since`: a process that isn't our child may end, be reaped by its own
// parent and leave its number to another between the look and the signal.
void signal_if_still(pid_t pid, std::uint64_t since, int sig) {
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    rt::UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!fd)
        return;
    const auto st = process_stat(pid);
    if (!st || st->since != since)
        return;
    (void)::syscall(SYS_pidfd_send_signal, fd.get(), sig, nullptr, 0);
#else
    // Without a descriptor of the process it is left to its own turn: once
    // its parent ends it comes here, and is signalled as a child.
    (void)pid;
    (void)since;
    (void)sig;
#endif
}

// Whether a stop (SIGTERM, or SIGINT, SIGHUP or SIGQUIT, as a launcher may
// pass one on) waits for process `pid`, which can't act on it while it is
// stopped.
bool stop_pending(pid_t pid) {
    const auto status = rt::read_regular_file(fmt::format("/proc/{}/status", pid), 1 << 16);
    if (!status)
        return false;
    std::uint64_t mask = 0;
    std::string_view rest(*status);
    while (!rest.empty()) {
        const auto end = std::min(rest.find('\n'), rest.size());
        const auto line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        for (const std::string_view name : {"SigPnd:", "ShdPnd:"})
            if (line.starts_with(name)) {
                auto hex = line.substr(name.size());
                hex.remove_prefix(std::min(hex.find_first_not_of(" \t"), hex.size()));
                std::uint64_t bits = 0;
                if (std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16).ec ==
                    std::errc())
                    mask |= bits;
            }
    }
    const auto bit = [](int sig) { return std::uint64_t(1) << (sig - 1); };
    return (mask & (bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP) | bit(SIGQUIT))) != 0;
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

void StartTree::adopt(bool thorough, const std::vector<std::pair<pid_t, ProcessStat>>* processes) {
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
    // The kernel's list holds those that have ended and wait to be reaped
    // too, which a look through every process's parent doesn't show.
    const auto listed = listed_children();
    if (listed)
        for (const pid_t pid : *listed)
            take(pid, std::nullopt);
    if (listed && !thorough)
        return;
    if (processes) {
        const pid_t self = ::getpid();
        for (const auto& [pid, st] : *processes)
            if (st.parent == self)
                take(pid, st.since);
    } else {
        for (const auto& [pid, since] : children_read())
            take(pid, since);
    }
    // Without the kernel's list, those that have ended are read from every
    // process's stat. Each of them is looked at: a child this process had
    // before the tree began may have ended unreaped, and is never the
    // tree's, but hides none of the tree's that came after it.
    if (!listed)
        for (const pid_t pid : ended_children())
            take(pid, std::nullopt);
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
    // What came here meanwhile may have ended already: it is reaped before
    // the answer, so that a tree whose last process has ended is never
    // said to run.
    adopt(false);
    if (const auto failed = reap())
        return err(*failed);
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

std::vector<std::pair<pid_t, ProcessStat>> StartTree::members() {
    (void)reap();
    const auto processes = running_processes();
    adopt(true, &processes);
    std::vector<std::pair<pid_t, ProcessStat>> out;
    if (ours_.empty())
        return out;
    std::set<pid_t> tree;
    for (const auto& [pid, root] : ours_)
        tree.insert(pid);
    // Ours first: one that has ended shows in no listing, and is reaped at
    // the next look.
    for (const auto& [pid, st] : processes)
        if (ours_.contains(pid))
            out.emplace_back(pid, st);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, st] : processes)
            if (!tree.contains(pid) && tree.contains(st.parent)) {
                tree.insert(pid);
                out.emplace_back(pid, st);
                grew = true;
            }
    }
    return out;
}

void StartTree::signal(pid_t pid, std::uint64_t since, int sig) {
    // A child of ours keeps its number until it is reaped here.
    if (ours_.contains(pid))
        (void)::kill(pid, sig);
    else
        signal_if_still(pid, since, sig);
}

void StartTree::stop_in_order(const std::function<bool(pid_t)>& runtime) {
    using Clock = std::chrono::steady_clock;
    using Process = std::pair<pid_t, std::uint64_t>; // its number and its start
    const auto began = Clock::now();
    // Each look reads every process's stat: the pause keeps the stop off a
    // whole core.
    const auto pause = [] { ::usleep(20'000); };

    // Asked to end: by this process, or by a runtime this process asked,
    // which passes the ask on to its program. Another process is left to
    // its parent, and asked here only if it comes here (its parent ended
    // without asking it, or never passes a stop on).
    std::set<Process> asked;
    // What ran as the stop began: a runtime asked to end starts no program
    // after it.
    std::set<Process> there;
    for (bool first = true; Clock::now() < began + asked_to_end; first = false) {
        const auto now = members();
        if (ours_.empty())
            return;
        std::set<pid_t> asked_runtimes;
        for (const auto& [pid, st] : now) {
            if (first)
                there.emplace(pid, st.since);
            if (!ours_.contains(pid) || asked.contains({pid, st.since}))
                continue;
            (void)::kill(pid, SIGTERM);
            (void)::kill(pid, SIGCONT);
            asked.emplace(pid, st.since);
            if (runtime(pid))
                asked_runtimes.insert(pid);
        }
        for (const auto& [pid, st] : now) {
            if (asked_runtimes.contains(st.parent))
                asked.emplace(pid, st.since);
            // One stopped deep in the tree acts on the ask its parent passes
            // on only once it goes on, and is let go on once that ask has
            // reached it: let go earlier, it would run on past the point
            // where it could hear it (its trap, an exec) before its parent
            // is scheduled to pass it on. One whose parent passes nothing on
            // stays stopped until it is killed.
            if (!ours_.contains(pid) && st.state == 'T' && stop_pending(pid))
                signal_if_still(pid, st.since, SIGCONT);
        }
        pause();
    }

    // A payload that doesn't end on SIGTERM keeps its runtime waiting for
    // it: it goes first, and the runtime unmounts once it sees its end.
    const auto runtime_until = began + asked_to_end + runtime_unmounts;
    std::set<Process> killed;
    while (Clock::now() < runtime_until) {
        const auto now = members();
        if (ours_.empty())
            return;
        std::set<pid_t> runtimes;
        for (const auto& [pid, st] : now)
            if (runtime(pid))
                runtimes.insert(pid);
        if (runtimes.empty())
            break;
        for (const auto& [pid, st] : now) {
            const Process p{pid, st.since};
            if (runtimes.contains(pid) || (runtimes.contains(st.parent) && !there.contains(p)))
                continue;
            if (killed.insert(p).second)
                signal(pid, st.since, SIGKILL);
        }
        pause();
    }

    // A process killed ends at once, unless the kernel holds it (a file
    // system that doesn't answer); that one is left at last.
    while (Clock::now() < began + stop_limit) {
        const auto now = members();
        if (ours_.empty())
            return;
        for (const auto& [pid, st] : now)
            signal(pid, st.since, SIGKILL);
        // One of ours that the listing missed (its stat couldn't be read)
        // still has its number.
        for (const auto& [pid, root] : ours_)
            (void)::kill(pid, SIGKILL);
        pause();
    }
}

bool stop_start_in_order(pid_t pid, std::uint64_t since,
                         const std::function<bool(pid_t)>& runtime) {
    using Clock = std::chrono::steady_clock;
    using Process = std::pair<pid_t, std::uint64_t>; // its number and its start
    const auto began = Clock::now();
    const auto still = [](const Process& p) {
        const auto st = process_stat(p.first);
        return st && st->since == p.second;
    };
    const auto pause = [] { ::usleep(20'000); };
    const Process program{pid, since};
    const auto st = process_stat(pid);
    if (!st || st->since != since)
        return true;
    // Its runtime passes the ask on, once: asked both, the program would
    // hear it twice, which it takes for a second stop.
    std::optional<Process> carrier;
    if (st->parent > 1 && runtime(st->parent))
        if (const auto parent = process_stat(st->parent))
            carrier = Process{st->parent, parent->since};
    const Process asked = carrier.value_or(program);
    signal_if_still(asked.first, asked.second, SIGTERM);
    signal_if_still(asked.first, asked.second, SIGCONT);
    while (Clock::now() < began + StartTree::asked_to_end && still(program)) {
        // One stopped acts on the ask its runtime passes on only once it
        // goes on, and is let go on once that ask has reached it.
        if (carrier)
            if (const auto now = process_stat(pid);
                now && now->since == since && now->state == 'T' && stop_pending(pid))
                signal_if_still(pid, since, SIGCONT);
        pause();
    }
    // What doesn't end on the ask goes first, and its runtime unmounts once
    // it sees that end.
    if (still(program))
        signal_if_still(pid, since, SIGKILL);
    while (carrier && still(*carrier) &&
           Clock::now() < began + StartTree::asked_to_end + StartTree::runtime_unmounts)
        pause();
    while (Clock::now() < began + StartTree::stop_limit) {
        bool left = false;
        for (const auto& p : {std::optional<Process>(program), carrier})
            if (p && still(*p)) {
                signal_if_still(p->first, p->second, SIGKILL);
                left = true;
            }
        if (!left)
            break;
        pause();
    }
    return !still(program);
}

} // namespace tarnik::app

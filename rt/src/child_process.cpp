/*
 * Starts programs, waits for them and turns wait statuses into ChildExit values. Both ways of
 * starting first call prepare, which gathers strings, pointer arrays and descriptor numbers into a
 * Plan that must stay in place until the program is started. start_child replays the Plan as
 * posix_spawn actions, while start_detached forks twice and applies it by hand in exec_planned,
 * with pipes carrying the pid and any error back. A pid from start_child has to reach wait_child
 * for the child to be reaped; run_child and run_child_capture do that themselves.
 */
#include "rt/src/child_process.hpp"
#include "rt/src/last_error.hpp"

#include "rt/src/unique_fd.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fmt/format.h>

extern char** environ;

namespace tarnik::rt {

namespace fs = std::filesystem;

namespace {

// stat follows links, so a link to a program counts. The regular-file test is needed because X_OK
// also succeeds on a folder that may be searched.
bool is_executable_file(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Everything the child needs, made before it starts: after a fork only
// async-signal-safe calls may run.
struct Plan {
    std::string program;
    std::vector<std::string> arg_text;
    std::vector<std::string> env_text;
    // Both arrays point into the strings above and end with a null pointer. Changing those strings
    // after prepare would leave the pointers dangling.
    std::vector<char*> argv;
    std::vector<char*> envp;
    // Per standard stream: what it is and, for Fd, the descriptor to copy.
    std::array<ChildStream::Kind, 3> kinds{};
    std::array<int, 3> sources{-1, -1, -1};
    // A source that sat on 0, 1 or 2 (a parent started with a closed
    // standard stream), moved up so that placing one stream can't overwrite
    // another's source, nor leave a copy onto itself close-on-exec.
    std::array<UniqueFd, 3> lifted;
    bool close_other_fds = false;
    bool default_signals = false;
    int keep_fd = -1;
    int max_fd = 1024;
};

Result<void, std::error_code> prepare(const ChildOptions& o, Plan& plan) {
    plan.env_text = o.environment ? *o.environment : current_environment();
    if (o.search_path) {
        // The lookup goes by the PATH the child will get, which can differ from this process's
        // own.
        auto found = find_program(o.program, plan.env_text);
        if (!found)
            return err(found.error());
        plan.program = found->string();
    } else {
        plan.program = o.program;
    }
    plan.arg_text.reserve(o.args.size() + 1);
    // The program sees the name the caller gave as its argv[0], not the path the lookup found.
    plan.arg_text.push_back(o.program);
    plan.arg_text.insert(plan.arg_text.end(), o.args.begin(), o.args.end());
    // Pointers are taken only once every string is in place: a later insertion could reallocate
    // the vector and move the strings.
    for (auto& a : plan.arg_text)
        plan.argv.push_back(a.data());
    plan.argv.push_back(nullptr);
    for (auto& e : plan.env_text)
        plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);

    // The index is also the descriptor number in the child: 0 input, 1 output, 2 error.
    const std::array<const ChildStream*, 3> streams{&o.std_in, &o.std_out, &o.std_err};
    for (std::size_t i = 0; i < 3; ++i) {
        plan.kinds[i] = streams[i]->kind;
        if (streams[i]->kind != ChildStream::Kind::Fd)
            continue;
        int fd = streams[i]->fd;
        // Say output is made from 2 and error from 1. Copying 2 onto 1 first would destroy the
        // source for error; lifted, the sources become, for instance, 3 and 4, and both copies
        // come out right. A negative descriptor also enters here and makes fcntl fail, so it is
        // reported before anything starts.
        if (fd <= 2) {
            int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (moved < 0)
                return err(last_error());
            plan.lifted[i].reset(moved);
            fd = moved;
        }
        plan.sources[i] = fd;
    }
    plan.close_other_fds = o.close_other_fds;
    plan.default_signals = o.default_signals;
    // Descriptors 0 to 2 are settled by the stream kinds, so a keep_fd among them counts as none.
    plan.keep_fd = o.keep_fd > 2 ? o.keep_fd : -1;
    // The bound for the descriptor loop in exec_planned. A soft limit of 4096 gives 4096, a huge
    // one is cut to 1048576 to keep the loop finite in practice, and an unlimited or unreadable
    // one leaves 1024.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        plan.max_fd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    return {};
}

int null_flags(std::size_t stream) {
    return stream == 0 ? O_RDONLY : O_WRONLY;
}

// Ties the two spawn objects to a scope, so that each early return in start_child destroys them.
// Copying is deleted because two owners would destroy the same objects twice.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

void write_errno(int fd, int error) {
    // Only an interrupted write is repeated. An int is far below PIPE_BUF, so a pipe takes it
    // whole or not at all.
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// In a forked child: the plan's signals, streams and descriptors, then the
// program; its error, if it can't run, goes to `error_fd`.
[[noreturn]] void exec_planned(const Plan& plan, int error_fd) {
    // Ignored signals and the blocked mask survive execve, so both have to be reset here; handlers
    // alone would be reset by the exec itself.
    if (plan.default_signals) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            ::sigaction(sig, &dfl, nullptr); // SIGKILL and SIGSTOP refuse; no matter
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    }
    for (int i = 0; i < 3; ++i) {
        // Stays -1 for an inherited stream, which the steps below then leave untouched.
        int source = plan.sources[static_cast<std::size_t>(i)];
        if (plan.kinds[static_cast<std::size_t>(i)] == ChildStream::Kind::Null) {
            // With descriptor 0 closed, this open for stream 0 returns 0 itself. Source and target
            // are then equal, and the fcntl branch below keeps the stream open across the exec.
            source = ::open("/dev/null", null_flags(static_cast<std::size_t>(i)) | O_CLOEXEC);
            if (source < 0) {
                write_errno(error_fd, errno);
                ::_exit(127);
            }
        }
        // A copy onto itself keeps close-on-exec: clear it instead.
        if (source >= 0 && (source == i ? ::fcntl(i, F_SETFD, 0) : ::dup2(source, i)) < 0) {
            write_errno(error_fd, errno);
            ::_exit(127);
        }
    }
    // The descriptors are marked close-on-exec rather than closed, because error_fd is among them
    // and must still work if execve fails. Where the system call is refused, the loop marks them
    // one by one up to max_fd.
    if (plan.close_other_fds && ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < plan.max_fd; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Has to come after the marking above, which would otherwise set the flag on keep_fd again.
    if (plan.keep_fd >= 0 && ::fcntl(plan.keep_fd, F_SETFD, 0) != 0) {
        write_errno(error_fd, errno);
        ::_exit(127);
    }
    ::execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
    // Reached only when execve failed, since on success it doesn't return.
    write_errno(error_fd, errno);
    ::_exit(127);
}

// Both ends are close-on-exec, so a successful exec closes the child's write end by itself, and
// the reader takes that end of file to mean there was no error.
struct ErrorPipe {
    UniqueFd read, write;
    std::error_code open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return last_error();
        read.reset(fds[0]);
        write.reset(fds[1]);
        return {};
    }
    // The child's exec error; none once every writer has closed without one.
    std::optional<int> child_error() { return whole_int(); }
    // An int a writer wrote whole; none once every writer has closed
    // without one.
    std::optional<int> whole_int() {
        int error = 0;
        std::size_t have = 0;
        // Collects bytes until the int is full, since a read may return fewer than asked. End of
        // file or a real error leaves `have` short, and the result is then none.
        while (have < sizeof error) {
            ssize_t n =
                ::read(read.get(), reinterpret_cast<char*>(&error) + have, sizeof error - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        if (have == sizeof error)
            return error;
        return std::nullopt;
    }
};

} // namespace

std::vector<std::string> current_environment() {
    std::vector<std::string> out;
    // environ may be null, for instance after clearenv, which gives an empty list.
    for (char** e = environ; e && *e; ++e)
        out.emplace_back(*e);
    return out;
}

Result<fs::path, std::error_code> find_program(std::string_view name,
                                               const std::vector<std::string>& env) {
    if (name.empty())
        return err(std::make_error_code(std::errc::no_such_file_or_directory));
    // Returned without a check that it exists or can run; a bad path shows up when the program is
    // started.
    if (name.find('/') != std::string_view::npos)
        return fs::path(name);
    std::string_view path_value = "/usr/local/bin:/usr/bin:/bin";
    // The first PATH entry wins, and later duplicates are ignored.
    for (const auto& e : env)
        if (std::string_view(e).starts_with("PATH=")) {
            path_value = std::string_view(e).substr(5);
            break;
        }
    // Tries the folders in order, an empty one meaning the working folder. For "tool" and
    // PATH=/opt/a::/bin the candidates are /opt/a/tool, ./tool and /bin/tool.
    while (true) {
        auto end = path_value.find(':');
        auto dir = path_value.substr(0, end);
        std::string candidate = dir.empty() ? std::string(".") : std::string(dir);
        candidate.append("/").append(name);
        if (is_executable_file(candidate))
            return fs::path(candidate);
        if (end == std::string_view::npos)
            break;
        path_value.remove_prefix(end + 1);
    }
    return err(std::make_error_code(std::errc::no_such_file_or_directory));
}

Result<pid_t, std::error_code> start_child(const ChildOptions& options) {
    Plan plan;
    if (auto ready = prepare(options, plan); !ready)
        return err(ready.error());
    SpawnSetup setup;
    // The posix_spawn family returns its error number instead of setting errno, so the code is
    // built from the return value.
    auto add = [](int rc) {
        return rc == 0 ? std::error_code() : std::error_code(rc, std::system_category());
    };
    std::error_code failed;
    // The child carries out the actions in the order they are added. The sources sit at 3 or
    // above, so they must be copied before the closing from 3 that is added below.
    for (int i = 0; i < 3 && !failed; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (plan.kinds[s] == ChildStream::Kind::Null)
            failed = add(::posix_spawn_file_actions_addopen(&setup.actions, i, "/dev/null",
                                                            null_flags(s), 0));
        else if (plan.kinds[s] == ChildStream::Kind::Fd)
            failed = add(::posix_spawn_file_actions_adddup2(&setup.actions, plan.sources[s], i));
    }
    if (!failed && plan.close_other_fds)
        failed = add(::posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3));
    // A copy onto itself clears close-on-exec in the child. After the
    // closing above, which leaves nothing past the streams, it couldn't be
    // copied: the two don't go together here.
    if (!failed && plan.keep_fd >= 0)
        failed = plan.close_other_fds ? std::make_error_code(std::errc::invalid_argument)
                                      : add(::posix_spawn_file_actions_adddup2(
                                            &setup.actions, plan.keep_fd, plan.keep_fd));
    // The signal sets stored in the attributes take effect only if their flags are set, so the
    // flags are gathered here and applied once at the end.
    short flags = 0;
    if (!failed && plan.default_signals) {
        sigset_t defaults, mask;
        sigfillset(&defaults);
        sigemptyset(&mask);
        failed = add(::posix_spawnattr_setsigdefault(&setup.attr, &defaults));
        if (!failed)
            failed = add(::posix_spawnattr_setsigmask(&setup.attr, &mask));
        flags |= POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    }
    if (options.new_session)
        flags |= POSIX_SPAWN_SETSID;
    if (!failed && flags != 0)
        failed = add(::posix_spawnattr_setflags(&setup.attr, flags));
    if (failed)
        return err(failed);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, plan.program.c_str(), &setup.actions, &setup.attr,
                           plan.argv.data(), plan.envp.data());
    if (rc != 0)
        return err(std::error_code(rc, std::system_category()));
    return pid;
}

Result<pid_t, std::error_code> start_detached(const ChildOptions& options) {
    Plan plan;
    if (auto ready = prepare(options, plan); !ready)
        return err(ready.error());
    // `pipe` carries an error number from either fork or the exec, `told` the program's pid from
    // the middle process.
    ErrorPipe pipe, told;
    if (auto e = pipe.open())
        return err(e);
    if (auto e = told.open())
        return err(e);
    pid_t middle = ::fork();
    if (middle < 0)
        return err(last_error());
    if (middle == 0) {
        // The middle process ends at once, so the program is handed to the
        // system's reaper rather than staying our child. It tells which
        // process the program is first.
        told.read.reset();
        pid_t program_pid = ::fork();
        if (program_pid < 0) {
            write_errno(pipe.write.get(), errno);
            ::_exit(1);
        }
        if (program_pid > 0) {
            (void)::write(told.write.get(), &program_pid, sizeof program_pid);
            ::_exit(0);
        }
        // Closes the program side's copy, so that the middle process is the only writer of the
        // pid.
        told.write.reset();
        ::setsid();
        exec_planned(plan, pipe.write.get());
    }
    // Our own write ends must go before the reads below: while one is open here, the reads would
    // never see end of file.
    pipe.write.reset();
    told.write.reset();
    wait_child(middle);
    // Waits until the program's exec has closed the pipe or an error number has arrived.
    if (auto error = pipe.child_error())
        return err(std::error_code(*error, std::system_category()));
    static_assert(sizeof(pid_t) == sizeof(int));
    const auto program_pid = told.whole_int();
    // A pid of -1 means that no error was reported but the middle process didn't pass the pid on.
    return program_pid ? static_cast<pid_t>(*program_pid) : pid_t(-1);
}

ChildExit wait_child(pid_t pid) {
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid)
            break;
        if (r < 0 && errno == EINTR)
            continue;
        // Reached, for instance, with ECHILD when the pid isn't a child of ours or was already
        // reaped.
        return ChildExit{ChildExit::Kind::WaitFailed, 0, last_error()};
    }
    return child_exit_of(status);
}

ChildExit child_exit_of(int status) {
    // On Linux a status of 0x0300 gives Exited with 3, and a status of 9 gives Signalled with 9.
    if (WIFEXITED(status))
        return ChildExit{ChildExit::Kind::Exited, WEXITSTATUS(status), {}};
    return ChildExit{ChildExit::Kind::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0, {}};
}

std::string describe_child_exit(const ChildExit& exit) {
    switch (exit.kind) {
    case ChildExit::Kind::Exited:
        return fmt::format("exit code {}", exit.code);
    case ChildExit::Kind::Signalled:
        return fmt::format("signal {}", exit.code);
    case ChildExit::Kind::WaitFailed:
        break;
    }
    return exit.error.message();
}

Result<ChildExit, std::error_code> run_child(const ChildOptions& options) {
    auto pid = start_child(options);
    if (!pid)
        return err(pid.error());
    return wait_child(*pid);
}

Result<std::pair<ChildExit, std::string>, std::error_code> run_child_capture(ChildOptions options) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return err(last_error());
    UniqueFd read_end(fds[0]), write_end(fds[1]);
    // Replaces whatever the caller chose for standard output; the other streams stay as given.
    options.std_out = ChildStream::from(write_end.get());
    auto pid = start_child(options);
    // Closed before the reading starts, as our own copy would keep the pipe from ever reaching end
    // of file.
    write_end.reset();
    if (!pid)
        return err(pid.error());
    std::string out;
    char buf[4096];
    // Reads to the end before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both sides.
    for (;;) {
        auto n = ::read(read_end.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return std::pair{wait_child(*pid), std::move(out)};
}

} // namespace tarnik::rt

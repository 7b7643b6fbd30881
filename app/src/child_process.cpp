/*
 * Starts a program with posix_spawnp and waits for it, optionally collecting its standard output
 * through a pipe. Both public functions share spawn() and wait_for(); the capturing one reads the
 * pipe to its end before it waits.
 */
#include "app/src/child_process.hpp"

#include "app/src/unique_fd.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tarnik::app {

std::string describe_child_end(const ChildEnd& end) {
    return end.signalled ? fmt::format("signal {}", end.code)
                         : fmt::format("exit code {}", end.code);
}

namespace {

Result<pid_t, std::string> spawn(const std::string& program, const std::vector<std::string>& args,
                                 int stdout_fd) {
    // argv needs writable char pointers, so the strings are copied. The copy must be complete
    // before data() is taken, since a growing vector could move the strings. For "ls" with "-l",
    // argv is "ls", "-l", null.
    std::vector<std::string> copy;
    copy.reserve(args.size() + 1);
    copy.push_back(program);
    copy.insert(copy.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A negative descriptor leaves standard output inherited. The duplicate made by dup2 isn't
    // close-on-exec, so it survives into the program although the pipe's own ends don't.
    if (stdout_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno isn't consulted.
    if (rc != 0)
        return err(std::string(std::strerror(rc)));
    return pid;
}

ChildEnd wait_for(pid_t pid) {
    int status = 0;
    // A signal handled in this process can interrupt the wait, which then starts again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return {true, WTERMSIG(status)};
    return {false, WEXITSTATUS(status)};
}

} // namespace

Result<ChildEnd, std::string> run_program(const std::string& program,
                                          const std::vector<std::string>& args) {
    auto pid = spawn(program, args, -1);
    if (!pid)
        return err(pid.error());
    return wait_for(*pid);
}

Result<std::pair<ChildEnd, std::string>, std::string>
run_program_capture(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return err(std::string(std::strerror(errno)));
    UniqueFd read_end(fds[0]), write_end(fds[1]);
    auto pid = spawn(program, args, write_end.get());
    // The parent's write end must go before reading: while it is open, read() never reports the
    // end and the loop below would hang.
    write_end.reset();
    if (!pid)
        return err(pid.error());
    std::string out;
    char buf[4096];
    for (;;) {
        auto n = ::read(read_end.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    // Waiting comes after reading, because a child that fills the pipe blocks until someone
    // empties it.
    return std::pair{wait_for(*pid), std::move(out)};
}

} // namespace tarnik::app

#include "steam-install/src/spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <cerrno>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() {
    return {errno, std::system_category()};
}

bool is_executable_file(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// What the child needs, made before fork: after it only async-signal-safe
// calls may run.
struct ExecPlan {
    std::string program;
    std::vector<std::string> arg_text;
    std::vector<std::string> env_text;
    std::vector<char*> argv;
    std::vector<char*> envp;
    int max_fd = 1024;

    ExecPlan(const fs::path& p, const std::vector<std::string>& args,
             const std::vector<std::string>& env)
        : program(p.string()), env_text(env) {
        arg_text.push_back(program);
        arg_text.insert(arg_text.end(), args.begin(), args.end());
        for (auto& a : arg_text)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env_text)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            max_fd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    }
};

void write_errno(int fd, int error) {
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// In the child: default signal handling, nothing blocked, every descriptor
// above the standard streams closed at exec, then the program.
[[noreturn]] void exec_child(const ExecPlan& plan, int error_fd) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr); // SIGKILL and SIGSTOP refuse; no matter
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < plan.max_fd; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
    write_errno(error_fd, errno);
    ::_exit(127);
}

struct ErrorPipe {
    int read = -1, write = -1;
    ErrorPipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~ErrorPipe() {
        close_write();
        if (read >= 0)
            ::close(read);
    }
    void close_write() {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    // The child's exec error; none once every writer has closed without one.
    std::optional<int> child_error() {
        int error = 0;
        std::size_t have = 0;
        while (have < sizeof error) {
            ssize_t n = ::read(read, reinterpret_cast<char*>(&error) + have, sizeof error - have);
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

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

} // namespace

Result<fs::path, std::error_code> find_program(std::string_view name,
                                               const std::vector<std::string>& env) {
    if (name.empty())
        return err(std::make_error_code(std::errc::no_such_file_or_directory));
    if (name.find('/') != std::string_view::npos)
        return fs::path(name);
    std::string_view path_value = "/usr/local/bin:/usr/bin:/bin";
    for (const auto& e : env)
        if (std::string_view(e).starts_with("PATH=")) {
            path_value = std::string_view(e).substr(5);
            break;
        }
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

Result<void, std::error_code> spawn_detached(const fs::path& program,
                                             const std::vector<std::string>& args,
                                             const std::vector<std::string>& env) {
    ExecPlan plan(program, args, env);
    ErrorPipe pipe;
    if (pipe.read < 0)
        return err(last_error());
    pid_t middle = ::fork();
    if (middle < 0)
        return err(last_error());
    if (middle == 0) {
        // The middle process ends at once, so the program is handed to the
        // system's reaper rather than staying our child.
        pid_t program_pid = ::fork();
        if (program_pid < 0) {
            write_errno(pipe.write, errno);
            ::_exit(1);
        }
        if (program_pid > 0)
            ::_exit(0);
        ::setsid();
        exec_child(plan, pipe.write);
    }
    pipe.close_write();
    wait_for(middle);
    if (auto error = pipe.child_error())
        return err(std::error_code(*error, std::system_category()));
    return {};
}

Result<ProgramEnd, std::error_code> run_and_wait(const fs::path& program,
                                                 const std::vector<std::string>& args,
                                                 const std::vector<std::string>& env) {
    ExecPlan plan(program, args, env);
    ErrorPipe pipe;
    if (pipe.read < 0)
        return err(last_error());
    pid_t child = ::fork();
    if (child < 0)
        return err(last_error());
    if (child == 0)
        exec_child(plan, pipe.write);
    pipe.close_write();
    auto error = pipe.child_error();
    int status = wait_for(child);
    if (error)
        return err(std::error_code(*error, std::system_category()));
    if (status < 0)
        return err(last_error());
    if (WIFSIGNALED(status))
        return ProgramEnd{true, WTERMSIG(status)};
    return ProgramEnd{false, WEXITSTATUS(status)};
}

} // namespace tarnik::steam_install

#include "steam-op-client/src/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tarnik::steam_op_client {

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
        reset();
        fd_ = o.release();
    }
    return *this;
}

void UniqueFd::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::vector<std::string> child_environment(const char* const* env,
                                           const std::optional<std::filesystem::path>& home) {
    std::vector<std::string> out;
    for (const char* const* e = env; e && *e; ++e) {
        std::string_view entry(*e);
        std::string_view name = entry.substr(0, entry.find('='));
        bool drop = home && name == "HOME";
        for (auto v : steam_game_variables)
            drop = drop || name == v;
        if (!drop)
            out.emplace_back(entry);
    }
    if (home)
        out.push_back("HOME=" + home->string());
    return out;
}

namespace {

std::error_code last_error() {
    return {errno, std::system_category()};
}

struct Pipe {
    UniqueFd read, write;
};

Result<Pipe, std::error_code> make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return err(last_error());
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The child's end must not sit on 0, 1 or 2 already (a parent started with
// a closed standard stream), or dup2 onto itself would keep it close-on-exec.
Result<void, std::error_code> lift(UniqueFd& fd) {
    if (fd.get() > 2)
        return {};
    int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0)
        return err(last_error());
    fd = UniqueFd(moved);
    return {};
}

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

} // namespace

Result<SpawnedChild, std::error_code> spawn_child(const std::filesystem::path& program,
                                                  const std::vector<std::string>& env,
                                                  std::string_view preload) {
    auto in = make_pipe();
    if (!in)
        return err(in.error());
    auto out = make_pipe();
    if (!out)
        return err(out.error());
    auto errp = make_pipe();
    if (!errp)
        return err(errp.error());
    for (UniqueFd* fd : {&in->read, &out->write, &errp->write})
        if (auto r = lift(*fd); !r)
            return err(r.error());

    SpawnedChild child;
    // Our writing end never blocks: a full pipe is waited for by the caller.
    int flags = ::fcntl(in->write.get(), F_GETFL);
    if (flags < 0 || ::fcntl(in->write.get(), F_SETFL, flags | O_NONBLOCK) < 0)
        return err(last_error());
    while (child.preloaded < preload.size()) {
        ssize_t n = ::write(in->write.get(), preload.data() + child.preloaded,
                            preload.size() - child.preloaded);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // full: the rest is written once the child reads
        child.preloaded += static_cast<std::size_t>(n);
    }

    SpawnSetup setup;
    ::posix_spawn_file_actions_adddup2(&setup.actions, in->read.get(), 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, out->write.get(), 1);
    ::posix_spawn_file_actions_adddup2(&setup.actions, errp->write.get(), 2);
    // The child starts with default signal handling and nothing blocked,
    // whatever this process ignores (it ignores SIGPIPE).
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&mask);
    ::posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    ::posix_spawnattr_setsigmask(&setup.attr, &mask);
    ::posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string path = program.string();
    std::vector<char*> argv{path.data(), nullptr};
    std::vector<std::string> env_copy = env;
    std::vector<char*> envp;
    envp.reserve(env_copy.size() + 1);
    for (auto& e : env_copy)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int rc =
        ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
    if (rc != 0)
        return err(std::error_code(rc, std::system_category()));
    child.pid = pid;
    child.stdin_pipe = std::move(in->write);
    child.stdout_pipe = std::move(out->read);
    child.stderr_pipe = std::move(errp->read);
    return child;
}

ChildExit wait_child(pid_t pid) {
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid)
            break;
        if (r < 0 && errno == EINTR)
            continue;
        return ChildExit{ChildExit::Kind::WaitFailed, 0, last_error()};
    }
    if (WIFEXITED(status))
        return ChildExit{ChildExit::Kind::Exited, WEXITSTATUS(status), {}};
    return ChildExit{ChildExit::Kind::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0, {}};
}

} // namespace tarnik::steam_op_client

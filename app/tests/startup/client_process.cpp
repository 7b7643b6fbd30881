#include "app/tests/startup/client_process.hpp"

#include "app/tests/test_support.hpp"
#include "rt/src/child_process.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnik::app::test {

ClientProcess::ClientProcess(const std::vector<std::string>& args,
                             const std::filesystem::path& runtime_dir,
                             const std::filesystem::path& stderr_file,
                             std::map<std::string, std::string> env)
    : ClientProcess(TARNIK_CLIENT, args, runtime_dir, stderr_file, std::move(env)) {}

ClientProcess::ClientProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& runtime_dir,
                             const std::filesystem::path& stderr_file,
                             std::map<std::string, std::string> env) {
    // emplace leaves an existing key alone, so a value the test passed in env wins over each of
    // these defaults.
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    env.emplace("QT_QUICK_BACKEND", "software");
    env.emplace("XDG_RUNTIME_DIR", runtime_dir.string());
    env.emplace("TARNIK_LOG", "debug");
    // The directory is asked at start: a test that wants it names a stand-in,
    // every other one a closed loopback port.
    env.emplace("TARNIK_DISCOVER_API", "https://127.0.0.1:9");
    // The update feed on loopback, where nothing answers: no run reaches out.
    env.emplace("TARNIK_UPDATE_FEED", "https://127.0.0.1:9/updates/v4/");
    // An inherited variable is copied only when env has no such key, so no name ends up with both
    // an inherited and a chosen value. The key ends at the first '=': "A=b=c" is looked up as "A".
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (env.count(entry.substr(0, eq)) == 0)
            env_text.push_back(entry);
    }
    for (const auto& [k, v] : env)
        env_text.push_back(k + "=" + v);
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());

    // These arrays point into the strings of argv_text and env_text, so both vectors must be
    // complete before this point and stay unchanged until posix_spawn returns. Each array ends
    // with a null pointer, as exec requires.
    std::vector<char*> argv, envp;
    for (auto& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Started as a desktop or a terminal starts it, whatever the test runner
    // ignores: SIGHUP (which a runner under nohup ignores), and SIGINT and
    // SIGQUIT (which a runner started in the background of a script
    // ignores), at their defaults.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The set of signals above takes effect only with this flag.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    // posix_spawn returns an error number and doesn't search PATH. On failure pid_ is put back to
    // -1, which started() and every later guard rely on.
    if (posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
}

ClientProcess::~ClientProcess() {
    // Once a child has been reaped its pid may belong to another process, so it must not be
    // signalled. The blocking waitpid after SIGKILL leaves no zombie behind.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> ClientProcess::wait(std::chrono::milliseconds limit) {
    const auto status = wait_status(limit);
    // A child that died of a signal has been reaped by now, so its status can't be asked for
    // again; a test that needs it calls wait_status instead.
    if (!status || !WIFEXITED(*status))
        return std::nullopt;
    return WEXITSTATUS(*status);
}

std::optional<int> ClientProcess::wait_status(std::chrono::milliseconds limit) {
    if (pid_ <= 0 || reaped_)
        return std::nullopt;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, and polling goes on. An error (-1) also
    // counts as not ended, so it uses up the whole limit. Even a zero limit checks once.
    const bool ended = eventually(
        [&] {
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            return r == pid_;
        },
        limit);
    if (!ended)
        return std::nullopt;
    reaped_ = true;
    return status;
}

void ClientProcess::signal(int sig) {
    if (pid_ > 0 && !reaped_)
        ::kill(pid_, sig);
}

SilentDisplay::SilentDisplay() {
    // Takes the first display number from 40 to 99 whose port is free; display n listens on TCP
    // port 6000 + n, so 40 means port 6040. If none can be had, listener_ stays -1 and up() is
    // false.
    for (int n = 40; n < 100 && listener_ < 0; ++n) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd, 8) == 0) {
            listener_ = fd;
            number_ = n;
        } else {
            ::close(fd);
        }
    }
}

SilentDisplay::~SilentDisplay() {
    for (int fd : accepted_)
        ::close(fd);
    if (listener_ >= 0)
        ::close(listener_);
}

std::string SilentDisplay::name() const {
    return "127.0.0.1:" + std::to_string(number_);
}

bool SilentDisplay::connected(std::chrono::milliseconds limit) {
    // Each call takes one connection from the queue, so a second call waits for another client.
    // The accepted socket is stored, since closing it would end the client's wait for an answer.
    pollfd p{listener_, POLLIN, 0};
    if (listener_ < 0 || ::poll(&p, 1, static_cast<int>(limit.count())) != 1)
        return false;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    accepted_.push_back(fd);
    return true;
}

bool signal_taken(pid_t pid, int sig, std::chrono::milliseconds limit) {
    // The kernel's masks hold signal n in bit n - 1: SIGTERM (15) is 0x4000.
    const auto bit = std::uint64_t(1) << (sig - 1);
    return eventually(
        [&] {
            // SigPnd covers the main thread and ShdPnd the whole process; both labels are 7
            // characters long, and stoull skips the tab after them. When the process is gone the
            // file can't be opened, nothing counts as pending, and the result is true.
            std::ifstream in("/proc/" + std::to_string(pid) + "/status");
            bool pending = false;
            for (std::string line; std::getline(in, line);)
                if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:"))
                    pending |= (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
            return !pending;
        },
        limit);
}

Result<pid_t, std::error_code> start_steam_standin(const std::filesystem::path& client,
                                                   const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    // These three calls throw on failure; only a failed start comes back as the Result's error.
    fs::create_directories(client.parent_path());
    fs::copy_file(TARNIK_STEAM_STANDIN, client, fs::copy_options::overwrite_existing);
    fs::permissions(client, fs::perms::owner_all);
    rt::ChildOptions options;
    options.program = client.string();
    options.environment.emplace();
    for (char** e = environ; *e; ++e)
        options.environment->emplace_back(*e);
    options.environment->push_back("TARNIK_STANDIN_CLIENT=" + client.string());
    options.environment->push_back("TARNIK_STANDIN_HOME=" + home.string());
    options.std_in = rt::ChildStream::null();
    options.close_other_fds = true;
    return rt::start_child(options);
}

std::size_t times_in(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    // Moving on by one character counts overlaps: "aa" is found twice in "aaa".
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

std::string read_logs(const std::filesystem::path& folder) {
    std::string text;
    std::error_code ec;
    // With ec, a folder that can't be opened gives an empty text instead of an exception. Files
    // are joined in directory order, which is unspecified.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        text += read_file(e.path());
    return text;
}

std::vector<std::string> instance_sockets(const std::filesystem::path& runtime_dir) {
    std::vector<std::string> found;
    std::error_code ec;
    const auto folder = runtime_dir / ("tarnik-" + std::to_string(::geteuid()));
    // A missing folder sets ec and gives an empty list. Stepping with increment(ec) keeps a later
    // read error from throwing; the names found so far are returned.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        found.push_back(it->path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace tarnik::app::test

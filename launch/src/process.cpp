/*
 * Finds DayZ's processes by walking a folder laid out like /proc and matching each numeric entry's
 * comm and cmdline against a small table of executable names. scan_game_processes walks the whole
 * folder and read_game_process opens a single pid; both hand the entry to game_process_at, so they
 * judge a process alike. list_game_processes runs the scan on the blocking pool, and
 * dayz_is_running reduces it to yes or no. A process that ends during the scan is skipped, while
 * an error in listing the folder ends the scan with that error's text.
 */
#include "launch/src/process.hpp"

#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tarnik::launch {

namespace {

struct ExeName {
    std::string_view name;
    GameExeKind kind;
};

constexpr ExeName dayz_executables[] = {
    {"DayZ_BE.exe", GameExeKind::BattlEyeLauncher},
    {"DayZ_x64.exe", GameExeKind::GameExe},
    {"DayZDiag_x64.exe", GameExeKind::GameExe},
};

// The whole of a small file under /proc; none when it can't be read.
std::optional<std::string> read_small_file(int dir_fd, const char* name) {
    int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string out;
    char buf[4096];
    for (;;) {
        // Reads until read returns 0 instead of asking for a size first, since files under /proc
        // report a size of 0. A signal that interrupts the read only repeats it.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

// Takes digits only, which passes over entries such as "self" and "meminfo". Ten digits can't
// overflow the 64-bit sum, but "4294967296" also has ten, so the range is checked at the end.
std::optional<std::uint32_t> parse_pid(std::string_view name) {
    if (name.empty() || name.size() > 10)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// Closes the directory on whichever return the scan takes. Copying is deleted because two owners
// would close the same DIR twice; a null from a failed opendir is allowed.
class DirHandle {
public:
    explicit DirHandle(DIR* d) : d_(d) {}
    ~DirHandle() {
        if (d_)
            ::closedir(d_);
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    DIR* get() const { return d_; }

private:
    DIR* d_;
};

} // namespace

std::optional<GameExeKind> classify_game_executable(std::string_view name) {
    for (const auto& exe : dayz_executables)
        if (iequals_ascii(name, exe.name))
            return exe.kind;
    return std::nullopt;
}

std::optional<GameExeKind> match_game_executable(std::string_view comm, std::string_view cmdline) {
    while (!comm.empty() && comm.back() == '\n')
        comm.remove_suffix(1);
    // Linux cuts comm to 15 bytes, so the 16-character "DayZDiag_x64.exe" can't match here and is
    // left to the cmdline steps.
    if (auto kind = classify_game_executable(comm))
        return kind;

    // Arguments are separated by NUL, so this is the program's own path. Splitting on both slashes
    // turns "Z:\games\DayZ_x64.exe" into "DayZ_x64.exe".
    auto first = utf8_lossy(cmdline.substr(0, cmdline.find('\0')));
    auto slash = first.find_last_of("/\\");
    auto program = slash == std::string::npos ? first : first.substr(slash + 1);
    if (auto kind = classify_game_executable(program))
        return kind;

    // The loosest test comes last, or a wrapper started with DayZ_x64.exe as an argument could be
    // taken for the game.
    auto whole = to_lower_ascii(utf8_lossy(cmdline));
    for (const auto& exe : dayz_executables)
        if (whole.find(to_lower_ascii(exe.name)) != std::string::npos)
            return GameExeKind::NamedInCommandLine;
    return std::nullopt;
}

namespace {

// The process whose folder is `name` (its pid) under `dir_fd`, when it is
// one of DayZ's.
std::optional<GameProcess> game_process_at(int dir_fd, const char* name, std::uint32_t pid) {
    // Both files are read through this one descriptor, so a pid that is reused in between can't
    // mix two processes.
    int pid_fd = ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pid_fd < 0)
        return std::nullopt; // the process has ended
    auto comm = read_small_file(pid_fd, "comm");
    std::optional<std::string> cmdline;
    if (comm && is_valid_utf8(*comm))
        cmdline = read_small_file(pid_fd, "cmdline");
    ::close(pid_fd);
    if (!comm || !is_valid_utf8(*comm))
        return std::nullopt;
    if (auto kind = match_game_executable(*comm, cmdline.value_or(std::string())))
        return GameProcess{pid, *kind, *kind == GameExeKind::GameExe};
    return std::nullopt;
}

} // namespace

Result<GameProcesses, std::string> scan_game_processes(const std::filesystem::path& proc) {
    DirHandle dir(::opendir(proc.c_str()));
    if (!dir.get())
        return err(errno_text(errno));
    GameProcesses out;
    const int dir_fd = ::dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return err(errno_text(errno));
            break;
        }
        auto pid = parse_pid(entry->d_name);
        if (!pid)
            continue;
        if (auto found = game_process_at(dir_fd, entry->d_name, *pid))
            out.push_back(*found);
    }
    return out;
}

std::optional<GameProcess> read_game_process(const std::filesystem::path& proc, std::uint32_t pid) {
    const int dir_fd = ::open(proc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0)
        return std::nullopt;
    const auto found = game_process_at(dir_fd, std::to_string(pid).c_str(), pid);
    ::close(dir_fd);
    return found;
}

boost::asio::awaitable<Result<GameProcesses, std::string>>
list_game_processes(std::filesystem::path proc) {
    auto scan = [proc = std::move(proc)] { return scan_game_processes(proc); };
    auto done = co_await rt::spawn_blocking(std::move(scan));
    if (!done)
        co_return err(std::string("failed unexpectedly: the process scan stopped"));
    co_return std::move(*done);
}

bool dayz_is_running(const std::filesystem::path& proc) {
    auto found = scan_game_processes(proc);
    return found && !found->empty();
}

} // namespace tarnik::launch

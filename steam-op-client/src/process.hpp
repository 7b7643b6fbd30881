#pragma once
// Child processes with piped standard streams, as the helper client needs
// them: no search path, an edited environment, nothing killed on drop.

#include "rt/src/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::steam_op_client {

// A file descriptor, closed when destroyed.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The environment variables through which Steam tells a process which game
// it is; the helper must not inherit them.
inline constexpr std::string_view steam_game_variables[] = {
    "SteamAppId", "SteamGameId", "SteamOverlayGameId", "SteamClientLaunch"};

// `env` (NAME=value entries) without the Steam game variables; with `home`,
// HOME set to it.
std::vector<std::string> child_environment(const char* const* env,
                                           const std::optional<std::filesystem::path>& home);

struct SpawnedChild {
    pid_t pid = -1;
    UniqueFd stdin_pipe;  // our writing end
    UniqueFd stdout_pipe; // our reading ends
    UniqueFd stderr_pipe;
    // How many bytes of the preload are already in the standard-input pipe.
    std::size_t preloaded = 0;
};

// Starts `program` (an absolute path; nothing is searched) without
// arguments. `preload` is put into its standard-input pipe before it
// starts, as far as the pipe takes it without waiting, so that input meant
// for it is there even if it ends at once.
Result<SpawnedChild, std::error_code> spawn_child(const std::filesystem::path& program,
                                                  const std::vector<std::string>& env,
                                                  std::string_view preload);

struct ChildExit {
    enum class Kind { Exited, Signalled, WaitFailed };
    Kind kind = Kind::WaitFailed;
    int status = 0;        // Exited: the exit status; Signalled: the signal
    std::error_code error; // WaitFailed
};

// Blocks until the child has ended and reaps it.
ChildExit wait_child(pid_t pid);

} // namespace tarnik::steam_op_client

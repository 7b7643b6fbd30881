#pragma once
// Child processes with piped standard streams, as the helper client needs
// them: no search path, an edited environment, nothing killed on drop.

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::steam_op_client {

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
    rt::UniqueFd stdin_pipe;  // our writing end
    rt::UniqueFd stdout_pipe; // our reading ends
    rt::UniqueFd stderr_pipe;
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

} // namespace tarnik::steam_op_client

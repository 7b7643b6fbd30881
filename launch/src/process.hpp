#pragma once
// Finding DayZ's processes. DayZ runs under Proton, so its processes are
// ordinary Linux processes whose names and command lines carry DayZ's
// Windows executable names; they are found by reading /proc.

#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::launch {

enum class GameExeKind : std::uint8_t {
    BattlEyeLauncher = 0,   // DayZ_BE.exe
    GameExe = 1,            // DayZ_x64.exe or DayZDiag_x64.exe
    NamedInCommandLine = 2, // another program whose command line names one of them
};

struct GameProcess {
    std::uint32_t pid = 0;
    GameExeKind kind = GameExeKind::GameExe;
    bool is_game = false; // the kind is GameExe

    bool operator==(const GameProcess&) const = default;
};

using GameProcesses = std::vector<GameProcess>;

// The processes' folder of the system; tests hand the scans a folder of
// their own.
inline const std::filesystem::path proc_folder = "/proc";

// One executable name, ASCII case ignored.
std::optional<GameExeKind> classify_game_executable(std::string_view name);

// A process's kind from its `comm` text and its `cmdline` bytes.
std::optional<GameExeKind> match_game_executable(std::string_view comm, std::string_view cmdline);

// Blocking: DayZ's processes in the order the folder lists them, or the
// text of the error that stopped the scan.
Result<GameProcesses, std::string> scan_game_processes(const std::filesystem::path& proc);

// Blocking: the one process `pid` of the folder when it is one of DayZ's,
// read as the scan reads each; none when it isn't, or has gone.
std::optional<GameProcess> read_game_process(const std::filesystem::path& proc, std::uint32_t pid);

// The scan as one job on the blocking pool.
boost::asio::awaitable<Result<GameProcesses, std::string>>
list_game_processes(std::filesystem::path proc = proc_folder);

// Whether any DayZ process runs now; a scan that fails counts as none.
// Blocking.
bool dayz_is_running(const std::filesystem::path& proc = proc_folder);

} // namespace tarnik::launch

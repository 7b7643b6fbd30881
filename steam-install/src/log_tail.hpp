#pragma once
// Following one of Steam's log files: only new complete lines are read each
// time, and the text kept holds the current Steam session only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

// How much of a file is read at first or after it shrank, and how much text
// is kept.
inline constexpr std::uint64_t log_first_read = 4 * 1024 * 1024;
inline constexpr std::size_t log_kept_text = 1024 * 1024;

struct LogTail {
    std::filesystem::path path;
    std::string buffer;
    std::uint64_t offset = 0; // bytes of the file read so far
    bool started = false;
};

// Brings the tail up to date and gives its text since Steam's last start;
// none when the file can't be opened.
std::optional<std::string_view> read_log_tail(LogTail& tail);

// Steam's marker of a client start.
inline constexpr std::string_view client_version_marker = "] Client version:";

struct TimedLine {
    std::int64_t time = 0; // local wall-clock milliseconds
    std::string_view line;
};

// The stamped lines from the last client start on whose time is at least
// `start` minus 2 seconds, in order. Lines without a valid stamp are skipped.
std::vector<TimedLine> timestamped_lines(std::string_view text, std::int64_t start);

} // namespace tarnik::steam_install

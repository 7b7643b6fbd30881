#pragma once
// The daily log files: one file per UTC day in the log folder, named
// "tarnik-4.<year>-<month>-<day>.log", at most 14 kept.

#include "rt/src/unique_fd.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline constexpr std::string_view log_file_prefix = "tarnik-4";
inline constexpr std::size_t log_files_kept = 14;

// "tarnik-4.2025-03-07.log" for any instant of that UTC day.
std::string log_file_name_for(std::chrono::system_clock::time_point t);

// When `log_files_kept` or more log files are in the folder, deletes the
// oldest (by creation time) until one fewer remain, leaving room for the
// day's file. Files of other names are never touched. Problems go to
// standard error: this runs where the log itself is being made.
void prune_log_files(const std::filesystem::path& folder);

// The file of the current UTC day, switched when the first line after UTC
// midnight is written. Used only by the log writer thread.
class DailyLogFile {
public:
    // Prunes the folder and opens the day's file for appending (created when
    // missing); nullopt when that file cannot be opened.
    static std::optional<DailyLogFile> open(std::filesystem::path folder, WallClock clock);

    // Appends one formatted line; a failed write loses the line.
    void write(std::string_view line);

private:
    DailyLogFile(std::filesystem::path folder, WallClock clock)
        : folder_(std::move(folder)), clock_(std::move(clock)) {}
    bool open_for(const std::string& name);

    std::filesystem::path folder_;
    WallClock clock_;
    std::string current_name_;
    rt::UniqueFd fd_;
};

} // namespace tarnik::app

#pragma once
// Logging set-up: every logger writes formatted lines into a queue that one
// writer thread appends to the day's file in the log folder; a replaceable
// filter (TARNIK_LOG, or "info") decides what is written.

#include "app/src/logging/log_files.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace tarnik::app {

namespace detail {
struct LogWriter;
struct FilterState;
} // namespace detail

// Held by main until the very end. Dropping it writes out every queued line,
// stops the writer thread and ends logging (later events go nowhere).
class LogGuard {
public:
    LogGuard(LogGuard&&) noexcept;
    LogGuard& operator=(LogGuard&&) noexcept;
    ~LogGuard();

    // Blocks until every line queued so far is in the file.
    void flush();

private:
    friend std::optional<LogGuard> set_up_logging(const std::filesystem::path&, WallClock);
    LogGuard(std::shared_ptr<detail::LogWriter> w, std::shared_ptr<detail::FilterState> f);
    std::shared_ptr<detail::LogWriter> writer_;
    std::shared_ptr<detail::FilterState> filter_;
};

// The log folder of a state folder.
std::filesystem::path log_folder(const std::filesystem::path& state_folder);

// Installs the process's logging for the state folder. nullopt when the log
// folder cannot hold the day's file: the program then runs with no logging
// at all (no file, nothing on the terminal).
std::optional<LogGuard> set_up_logging(const std::filesystem::path& state_folder,
                                       WallClock clock = std::chrono::system_clock::now);

// Replaces the filter with one level for every target, chosen by a name of
// the Settings screen's log-detail choice. Does nothing while TARNIK_LOG is
// present (the environment wins) or when logging was never set up.
void set_log_level(std::string_view name);

} // namespace tarnik::app

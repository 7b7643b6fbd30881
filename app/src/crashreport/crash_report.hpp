#pragma once
// What DayZ's own reports say about a session: the newest script log,
// crash report (.rpt) and crash log of a DayZ profile folder, and the last
// script error with the lines that locate it and the mod it points at.
// Reports are only read, never changed. Blocking file work.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

struct CrashFindings {
    // The error message and its location lines, or a file's first three
    // non-empty lines; at most six, each trimmed.
    std::vector<std::string> lines;
    // The file the lines come from; with no lines, the first report found.
    std::optional<std::filesystem::path> report;
    // The first folder of the script path the error points at; none for
    // DayZ's own scripts.
    std::optional<std::string> mod_name;
    bool operator==(const CrashFindings&) const = default;
};

// The most of a report that is read: its end, where the last error is.
inline constexpr std::size_t crash_report_read_limit = 8u << 20;

// At most one path per kind (script log, crash report, crash log), in that
// order: the newest regular file of the kind modified at or after `since`,
// directly in `folder` (no subfolder, no link). Never fails.
std::vector<std::filesystem::path> find_dayz_reports(const std::filesystem::path& folder,
                                                     timespec since);

// The findings of the reports find_dayz_reports gives. Never fails.
CrashFindings read_crash_report(const std::filesystem::path& profile_folder, timespec since);

// The findings of one report's text; none when it gives no lines.
std::optional<CrashFindings> crash_findings_of_text(std::string_view text);

// The last `limit` bytes of a regular file (never through a link at its
// name), or none when it can't be read.
std::optional<std::string> read_file_tail(const std::filesystem::path& path, std::size_t limit);

} // namespace tarnik::app

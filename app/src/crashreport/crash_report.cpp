/*
 * Finds the newest DayZ reports in a profile folder and draws from them a few lines that explain
 * the last script error. read_crash_report drives it: find_dayz_reports picks at most one file per
 * kind, read_file_tail loads the end of each, and crash_findings_of_text searches the text until
 * one file yields lines. Unreadable folders and files lead to fewer or no findings, not to an
 * error. The line and path helpers return views into the text they are given, so that text must
 * outlive them; the findings hold copies.
 */
#include "app/src/crashreport/crash_report.hpp"

#include "app/src/view/text_util.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

enum class ReportKind { ScriptLog, CrashReport, CrashLog };

// The text after the last "." of a name; none when the name has no ".", or
// begins with its only one.
std::string_view extension_of(std::string_view name) {
    const auto dot = name.rfind('.');
    // So "a.b.log" gives "log", while ".log" gives nothing and counts as a name without an
    // extension.
    if (dot == std::string_view::npos || (dot == 0 && name.find('.', 1) == std::string_view::npos))
        return {};
    return name.substr(dot + 1);
}

// Expects a name already in lower case, as the prefix tests are case-sensitive. "script_1.log" is
// a script log, "crash_1.log" a crash log, and an .rpt file may have any name before the
// extension.
bool is_kind(std::string_view lowered, ReportKind kind) {
    const auto ext = extension_of(lowered);
    switch (kind) {
    case ReportKind::ScriptLog:
        return lowered.size() >= 6 && lowered.starts_with("script") && iequals_ascii(ext, "log");
    case ReportKind::CrashReport:
        return iequals_ascii(ext, "rpt");
    case ReportKind::CrashLog:
        return lowered.size() >= 5 && lowered.starts_with("crash") && iequals_ascii(ext, "log");
    }
    return false;
}

bool at_or_after(const timespec& t, const timespec& since) {
    // Seconds decide, and nanoseconds only when the seconds are equal: 10 s 5 ns is at or after 10
    // s 5 ns, but 10 s 4 ns is not.
    return t.tv_sec != since.tv_sec ? t.tv_sec > since.tv_sec : t.tv_nsec >= since.tv_nsec;
}

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::optional<fs::path> newest_of_kind(const fs::path& folder, ReportKind kind, timespec since) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return std::nullopt;
    std::optional<fs::path> best;
    timespec best_time{};
    // An error while listing ends the loop and keeps the best file found so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        // symlink_status looks at the entry itself, so a link to a report is passed over.
        const auto status = it->symlink_status(type_ec);
        if (type_ec || !fs::is_regular_file(status))
            continue;
        const auto lowered = to_lower_unicode(it->path().filename().native());
        if (!is_kind(lowered, kind))
            continue;
        struct stat st {};
        // lstat gives the time as a timespec, the form of `since`. The type is tested again
        // because the entry may have been replaced since the first look.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!at_or_after(st.st_mtim, since))
            continue;
        // The later of equal times is the one listed later.
        if (!best || !later(best_time, st.st_mtim)) {
            best = it->path();
            best_time = st.st_mtim;
        }
    }
    return best;
}

// "a\r\n\nb" gives "a", an empty line and "b". A newline at the very end adds no empty line, and a
// "\r" is dropped only before a newline.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                     : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The script path of a location line: the last word of the text up to and
// including the ".c" of its first ".c:".
std::string_view script_path_of(std::string_view line) {
    const auto at = line.find(".c:");
    if (at == std::string_view::npos)
        return {};
    // Adding 2 keeps the ".c" and drops the colon: "at MyMod/x.c:12" is cut to "at MyMod/x.c", and
    // the last word of that is "MyMod/x.c".
    auto upto = line.substr(0, at + 2);
    const auto space = upto.find_last_of(" \t\r\v\f");
    return space == std::string_view::npos ? upto : upto.substr(space + 1);
}

// The mod a script path names; none for DayZ's own scripts.
std::optional<std::string> mod_of_path(std::string_view path) {
    // Works on a copy so that backslashes can become slashes. "MyMod\scripts\a.c" gives "MyMod",
    // and "scripts/a.c" gives none.
    std::string p(path);
    for (auto& c : p)
        if (c == '\\')
            c = '/';
    std::string_view rest = p;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        auto segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Leading or doubled slashes make empty segments, which are skipped; the first real
        // segment decides.
        if (segment.empty())
            continue;
        if (iequals_ascii(segment, "scripts") || iequals_ascii(segment, "dz"))
            return std::nullopt;
        return std::string(segment);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> read_file_tail(const fs::path& path, std::size_t limit) {
    auto opened = rt::open_regular_file(path, rt::AtLink::Refuse);
    if (!opened)
        return std::nullopt;
    const int fd = opened->get();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    // Only a file larger than the limit is sought into: with a limit of 8 MiB, a 10 MiB file is
    // read from 2 MiB on. The result can therefore begin in the middle of a line.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > limit)
        if (::lseek(fd, st.st_size - static_cast<off_t>(limit), SEEK_SET) < 0)
            return std::nullopt;
    auto read = rt::read_open_file(fd, limit);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

std::vector<fs::path> find_dayz_reports(const fs::path& folder, timespec since) {
    std::vector<fs::path> out;
    // The order matters to read_crash_report, which takes the first report that yields lines.
    for (auto kind : {ReportKind::ScriptLog, ReportKind::CrashReport, ReportKind::CrashLog})
        if (auto found = newest_of_kind(folder, kind, since))
            out.push_back(std::move(*found));
    return out;
}

std::optional<CrashFindings> crash_findings_of_text(std::string_view bytes) {
    const std::string text = utf8_lossy(bytes);
    const auto lines = split_lines(text);
    std::optional<std::size_t> error_at;
    // Searches from the end, so the last error in the text wins. Both marks must stand on the same
    // line.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].find("SCRIPT") != std::string_view::npos &&
            lines[i].find("(E)") != std::string_view::npos) {
            error_at = i;
            break;
        }
    CrashFindings f;
    // Without a script error, the first three non-blank lines stand in, and no mod is named.
    if (!error_at) {
        for (auto line : lines) {
            const auto t = trim_unicode_space(line);
            if (t.empty())
                continue;
            f.lines.emplace_back(t);
            if (f.lines.size() == 3)
                break;
        }
        if (f.lines.empty())
            return std::nullopt;
        return f;
    }
    const auto error = lines[*error_at];
    // Cuts off everything through the first "):", so "SCRIPT (E): Null pointer" leaves "Null
    // pointer". Without that mark the whole line is the message.
    const auto colon = error.find("):");
    const auto message =
        trim_unicode_space(colon == std::string_view::npos ? error : error.substr(colon + 2));
    if (!message.empty())
        f.lines.emplace_back(message);
    bool located = false;
    // Looks at no more than 40 lines after the error: for an error at index 100, those from 101 to
    // 140.
    for (std::size_t i = *error_at + 1; i < lines.size() && i <= *error_at + 40; ++i) {
        const auto line = trim_unicode_space(lines[i]);
        if (line.empty()) {
            // Blank lines before the location are skipped; one after it ends the error's block.
            if (located)
                break;
            continue;
        }
        if (line.starts_with("Class:") || line.starts_with("Function:")) {
            // Room for a sixth line is left only while there are at most five, which keeps the
            // findings within six.
            if (f.lines.size() <= 5)
                f.lines.emplace_back(line);
            continue;
        }
        if (line.find(".c:") == std::string_view::npos)
            continue;
        // Only the first location line is kept as text. Later ones are still searched for a mod,
        // so if the first lies in "scripts/" and the next in "MyMod/", the mod is "MyMod".
        if (f.lines.size() <= 5 && !located) {
            f.lines.emplace_back(line);
            located = true;
        }
        if (!f.mod_name)
            f.mod_name = mod_of_path(script_path_of(line));
        if (located && f.mod_name)
            break;
    }
    if (f.lines.empty())
        return std::nullopt;
    return f;
}

CrashFindings read_crash_report(const fs::path& profile_folder, timespec since) {
    const auto reports = find_dayz_reports(profile_folder, since);
    for (const auto& path : reports) {
        auto text = read_file_tail(path, crash_report_read_limit);
        if (!text)
            continue;
        // Text without a script error also counts when it has a non-blank line, so a later report
        // is tried only if the earlier ones were unreadable or blank.
        if (auto found = crash_findings_of_text(*text)) {
            found->report = path;
            return std::move(*found);
        }
    }
    CrashFindings none;
    if (!reports.empty())
        none.report = reports.front();
    return none;
}

} // namespace tarnik::app

#include "app/src/updates/first_start_marker.hpp"

#include "app/src/files/file_write.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/package/version_order.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/update_log.hpp"
#include "rt/src/log.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnik::app {

namespace fs = std::filesystem;
using install_files::shown;

namespace {

fs::path beside(const fs::path& appimage, std::string_view suffix) {
    return appimage.parent_path() / ("." + appimage.filename().string() + std::string(suffix));
}

constexpr std::string_view marker_applied = "applied";
constexpr std::string_view marker_started = "started";
// The first start handed its link to the Tarnik that runs its data folder
// and ended in order: it said nothing of the build.
constexpr std::string_view marker_handed_over = "handed-over";
// The first start was stopped from outside before it settled.
constexpr std::string_view marker_stopped = "stopped";
// A record's fourth line: the start before this one ended without a
// verdict, so this one is the last that may. Any fourth line counts so: one
// that no build wrote counts against the build, never for it.
constexpr std::string_view marker_again = "again";
// A marker's fifth line: the file the install put at the AppImage's path.
constexpr std::string_view marker_file = "file ";
// Its sixth: the build the install kept as previous.
constexpr std::string_view marker_kept = "kept ";
// Its seventh: the apply step that watches the first start.
constexpr std::string_view marker_watched = "watched ";
// The eighth line: the build kept reads a note's version from its first
// line alone, so a take-back may say why on the second.
constexpr std::string_view marker_reasons = "reasons";

// A marker or a note is a few short lines; more is something else at its
// name.
constexpr std::size_t marker_limit = 4096;

// Line `n` (from 0) of a marker or note, trimmed; empty when it has none.
std::string_view line_of(std::string_view text, int n) {
    for (; n > 0; --n) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos)
            return {};
        text.remove_prefix(end + 1);
    }
    return trim_ascii_space(text.substr(0, text.find('\n')));
}

// A first line of anything else, which no build wrote, is Other: such a
// marker says nothing (read_marker).
MarkerState marker_state(std::string_view marker) {
    const auto first = line_of(marker, 0);
    if (first == marker_applied)
        return MarkerState::Applied;
    if (first == marker_started)
        return MarkerState::Started;
    if (first == marker_handed_over)
        return MarkerState::HandedOver;
    if (first == marker_stopped)
        return MarkerState::Stopped;
    return MarkerState::Other;
}

const char* undecided_why(UndecidedEnd how) {
    return how == UndecidedEnd::HandedOver ? "its link went to the Tarnik already running"
                                           : "it was stopped from outside";
}

} // namespace

fs::path first_start_marker(const fs::path& appimage) {
    return beside(appimage, ".update-pending");
}

fs::path previous_file(const fs::path& appimage) {
    return appimage.parent_path() / (appimage.filename().string() + ".previous");
}

fs::path rolled_back_note(const fs::path& appimage) {
    return beside(appimage, ".rolled-back");
}

fs::path unrecorded_stop_note(const fs::path& appimage) {
    return beside(appimage, ".stopped-unrecorded");
}

fs::path settled_note(const fs::path& appimage) {
    return beside(appimage, ".update-settled");
}

fs::path fresh_file(const fs::path& appimage) {
    return beside(appimage, ".new");
}

Marker parse_marker(std::string_view text) {
    Marker m;
    m.state = marker_state(text);
    m.version = std::string(line_of(text, 1));
    m.third = std::string(line_of(text, 2));
    m.again = !line_of(text, 3).empty();
    if (const auto file = line_of(text, 4); file.starts_with(marker_file))
        m.installed = parse_installed_file(file.substr(marker_file.size()));
    if (const auto kept = line_of(text, 5); kept.starts_with(marker_kept))
        m.kept = parse_installed_file(kept.substr(marker_kept.size()));
    if (const auto watched = line_of(text, 6); watched.starts_with(marker_watched))
        m.watcher = std::string(trim_ascii_space(watched.substr(marker_watched.size())));
    m.kept_reads_reasons = line_of(text, 7) == marker_reasons;
    return m;
}

std::string marker_text(const Marker& m) {
    std::string_view word = marker_applied;
    if (m.state == MarkerState::Started)
        word = marker_started;
    else if (m.state == MarkerState::HandedOver)
        word = marker_handed_over;
    else if (m.state == MarkerState::Stopped)
        word = marker_stopped;
    std::vector<std::string> lines = {
        std::string(word),
        m.version,
        m.third,
        m.again ? std::string(marker_again) : std::string(),
        m.installed ? fmt::format("{}{}", marker_file, installed_file_text(*m.installed))
                    : std::string(),
        m.kept ? fmt::format("{}{}", marker_kept, installed_file_text(*m.kept)) : std::string(),
        m.watcher.empty() ? std::string() : fmt::format("{}{}", marker_watched, m.watcher),
        m.kept_reads_reasons ? std::string(marker_reasons) : std::string()};
    while (lines.size() > 2 && lines.back().empty())
        lines.pop_back();
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

Result<std::string, std::error_code> read_marker_file(const fs::path& path) {
    auto text = rt::read_regular_file(path, marker_limit, rt::AtLink::Refuse);
    if (text && !is_valid_utf8(*text))
        return err(std::make_error_code(std::errc::illegal_byte_sequence));
    return text;
}

std::optional<Marker> marker_of(std::string_view text) {
    // A cut that lost a file's bytes leaves zeros where they were.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto m = parse_marker(text);
    if (m.state == MarkerState::Other || !is_version_text(m.version))
        return std::nullopt;
    return m;
}

Result<Marker, std::error_code> read_marker(const fs::path& marker) {
    auto text = read_marker_file(marker);
    if (!text)
        return err(text.error());
    auto m = marker_of(*text);
    if (!m)
        return err(std::make_error_code(std::errc::bad_message));
    return std::move(*m);
}

// A link at a marker's or note's name, which they are read refusing,
// gives ELOOP.
std::string read_error_text(const std::error_code& e) {
    if (e == std::errc::too_many_symbolic_link_levels)
        return "it is a symbolic link, which no build writes";
    if (e == std::errc::bad_message)
        return "it doesn't say a state and a version as a build writes them, as a cut can leave "
               "it";
    return e.message();
}

std::string unreadable_marker(const fs::path& marker, const std::error_code& e, SaidTo to) {
    return fmt::format("the update's first-start marker {} can't be read ({}), so the update is "
                       "kept without the check that it draws, and no update is installed over the "
                       "file at the AppImage's path while the marker is there: move it "
                       "elsewhere{}",
                       shown(marker), read_error_text(e),
                       to == SaidTo::Start ? " and start Tarnik again" : ", then press Try again");
}

std::optional<std::string> note_version(const fs::path& note) {
    auto text = read_marker_file(note);
    if (!text)
        return std::nullopt;
    const auto v = line_of(*text, 0);
    return v.empty() ? std::nullopt : std::optional<std::string>(std::string(v));
}

void remove_own_file(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::unlink(path.c_str());
}

std::string not_noted_as_taken_back(std::string_view version, std::string_view why) {
    return fmt::format("{} couldn't be noted as taken back, so it may be installed again: {}",
                       version, why);
}

std::string another_file_at_appimage(const fs::path& appimage, std::string_view version) {
    return fmt::format("another file was put at the AppImage's path {} since the update to {} was "
                       "installed, so that file is kept as it is and the update is left "
                       "unchecked",
                       shown(appimage), version);
}

std::optional<std::string> rolled_back_version(const fs::path& appimage) {
    const auto note = rolled_back_note(appimage);
    auto text = rt::read_regular_file(note, marker_limit, rt::AtLink::Refuse);
    if (!text) {
        // No note is the usual case; one that is there and can't be read
        // leaves a broken release to be fetched and taken back again, which
        // the log must be able to explain.
        if (text.error() != std::errc::no_such_file_or_directory)
            updates_log()->warn("the note of the version taken back can't be read, so no "
                                "version counts as taken back: {}: {}",
                                shown(note), read_error_text(text.error()));
        return std::nullopt;
    }
    // Its first line: a take-back may say why on the next.
    const auto version = trim_ascii_space(line_of(*text, 0));
    if (version.empty())
        return std::nullopt;
    return std::string(version);
}

std::string rolled_back_reason(const fs::path& appimage) {
    auto text = read_marker_file(rolled_back_note(appimage));
    if (!text)
        return {};
    return std::string(trim_ascii_space(line_of(*text, 1)));
}

bool newer_than_rolled_back(std::string_view version,
                            const std::optional<std::string>& rolled_back) {
    return !rolled_back || is_newer_version(version, *rolled_back);
}

const char* stop_signal_name(int sig) {
    switch (sig) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case SIGKILL:
        return "SIGKILL";
    default:
        return "a signal";
    }
}

Result<void, std::string> write_installed_marker(const fs::path& appimage,
                                                 const std::string& version,
                                                 const std::optional<InstalledFile>& installed,
                                                 const std::optional<InstalledFile>& kept,
                                                 const std::string& watcher) {
    return replace_file(
        first_start_marker(appimage),
        marker_text({MarkerState::Applied, version, {}, false, installed, kept, watcher, true}));
}

void remove_installed_marker(const fs::path& appimage, const std::string& version,
                             const std::optional<InstalledFile>& installed,
                             const std::optional<InstalledFile>& kept, const std::string& watcher) {
    const auto marker = first_start_marker(appimage);
    if (auto text = read_marker_file(marker);
        text &&
        *text ==
            marker_text({MarkerState::Applied, version, {}, false, installed, kept, watcher, true}))
        remove_own_file(marker);
}

RecordEnded how_record_ended(const Marker& m) {
    if (const auto boot = recorded_boot(m.third); boot) {
        if (const auto now = this_boot_id(); now && *now != *boot)
            return RecordEnded::BeforeThisBoot;
    }
    // A watcher that still runs judges the end itself, or has already: the
    // start that finds it so takes the build back as the step would.
    if (!m.watcher.empty() && recorded_pid(m.watcher) && !running_record(m.watcher))
        return RecordEnded::WithItsWatcher;
    return RecordEnded::Alone;
}

std::string stop_watching_first_start(const fs::path& appimage, const std::string& version) {
    const auto marker = first_start_marker(appimage);
    const FolderLock lock(appimage.parent_path());
    auto read = read_marker(marker);
    if (!read)
        return {};
    auto m = std::move(*read);
    const auto who = own_start_record();
    if (m.version != version || m.watcher.empty() || !who || m.watcher != *who)
        return {};
    m.watcher.clear();
    if (auto written = replace_file(marker, marker_text(m)); !written)
        return fmt::format("the update's first start runs on unwatched, but its marker couldn't "
                           "say so ({}): should that start end before it settles, as a cut off "
                           "click ends, the next start gives the update one more try",
                           written.error());
    return {};
}

std::string leave_to_next_start(const fs::path& marker, UndecidedEnd how, Marker m,
                                std::string_view signal) {
    m.state = how == UndecidedEnd::HandedOver ? MarkerState::HandedOver : MarkerState::Stopped;
    m.third = how == UndecidedEnd::HandedOver ? std::string() : std::string(signal);
    m.again = false;
    // The next start's is the last try, which no step watches.
    m.watcher.clear();
    auto noted = replace_file(marker, marker_text(m));
    if (noted)
        return {};
    if (::unlink(marker.c_str()) != 0 && errno != ENOENT)
        return fmt::format("the update's first start ended before it settled ({}), but couldn't "
                           "say so in its marker ({}), nor remove it ({}): the update may be "
                           "taken back",
                           undecided_why(how), noted.error(), install_files::sys_error(marker));
    return fmt::format("the update's first start ended before it settled ({}), but couldn't say "
                       "so in its marker, so the update is kept without the check that it draws: "
                       "{}",
                       undecided_why(how), noted.error());
}

void clear_first_start_marker(const fs::path& appimage, std::string_view version) {
    const auto marker = first_start_marker(appimage);
    // Gone: settled already, by another start of it. One that says nothing
    // is left, to block what it blocks.
    const auto read = read_marker(marker);
    if (!read)
        return;
    const auto& m = *read;
    if (!version.empty() && m.version != version)
        return; // another version's, which only a start of it settles
    // Who settled it, for the apply step's watch: written first, so that the
    // marker's end always finds it. Not flushed: a note lost to a crash
    // only leaves the watch to say that it couldn't tell who settled it.
    const auto who = own_start_record();
    const auto note = settled_note(appimage);
    const auto part = fs::path(fmt::format("{}{}{}", note.native(), settled_part, ::getpid()));
    const auto content =
        fmt::format("{}\n{}\n{}\n", m.version, who ? *who : std::string(), ::getsid(0));
    rt::UniqueFd fd(
        ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd &&
        ::write(fd.get(), content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
        ::close(fd.release()) == 0)
        (void)::rename(part.c_str(), note.c_str());
    else
        remove_own_file(part);
    remove_own_file(marker);
}

std::string carry_first_start_record(const fs::path& appimage, std::string_view version,
                                     const StartLockWait& wait) {
    const auto marker = first_start_marker(appimage);
    const auto lock = FolderLock::for_start(appimage.parent_path(), wait);
    if (!lock)
        return "the update's first start runs on in this start, which runs the data folder, but "
               "the AppImage's folder was held too long to say so: the update may be taken back "
               "when the start that recorded itself ends";
    auto read = read_marker(marker);
    if (!read)
        return {};
    auto m = std::move(*read);
    if (m.state != MarkerState::Started || (!version.empty() && m.version != version))
        return {};
    const auto who = own_start_record();
    if (who && m.third == *who)
        return {};
    if (who)
        m.third = *who;
    if (auto recorded = who ? replace_file(marker, marker_text(m))
                            : Result<void, std::string>(err(who.error()));
        !recorded)
        return fmt::format("the update's first start runs on in this start, which runs the data "
                           "folder, but it couldn't record itself ({}): the update may be taken "
                           "back when the start that recorded itself ends",
                           recorded.error());
    updates_log()->info("another start of the update recorded itself first, but this one runs "
                        "the data folder, so the update's first start is this one version={}",
                        m.version);
    return {};
}

std::string first_start_left_undecided(const fs::path& appimage, UndecidedEnd how,
                                       std::string_view signal, const StartLockWait& wait) {
    const auto marker = first_start_marker(appimage);
    const auto lock = FolderLock::for_start(appimage.parent_path(), wait);
    if (!lock)
        return fmt::format("the update's first start ended before it settled ({}), but its "
                           "marker was held by another start too long to say so: the update may "
                           "be taken back",
                           undecided_why(how));
    const auto read = read_marker(marker);
    if (!read)
        return {};
    const auto& m = *read;
    if (m.state != MarkerState::Started)
        return {};
    // Only this start's own record: one of a start that still runs (this
    // one handed its link to it) is that start's to settle.
    const auto who = own_start_record();
    if (!who || m.third != *who)
        return {};
    if (m.again) {
        // Left as it is, the record of a start that has ended: the next
        // start takes the build back.
        updates_log()->warn("the update's start ended before it settled ({}) after one that did "
                            "the same, so it counts as a failure and the next start takes the "
                            "update back version={}",
                            undecided_why(how), m.version);
        return {};
    }
    auto problem = leave_to_next_start(marker, how, m, signal);
    if (problem.empty())
        updates_log()->info("the update's first start ended before it settled ({}), so its next "
                            "start settles the update version={}",
                            undecided_why(how), m.version);
    return problem;
}

MarkerRead read_marker_state(const fs::path& marker) {
    const auto read = read_marker(marker);
    if (!read)
        return read.error() == std::errc::no_such_file_or_directory
                   ? MarkerRead{MarkerSays::Gone, {}}
                   : MarkerRead{MarkerSays::Unreadable, read.error()};
    return {read->state == MarkerState::Applied ? MarkerSays::Waiting : MarkerSays::Recorded, {}};
}

SettledBy settled_by(const fs::path& appimage, const std::string& version,
                     const std::vector<pid_t>& builds) {
    auto text = read_marker_file(settled_note(appimage));
    if (!text || line_of(*text, 0) != version)
        return SettledBy::Nobody;
    const auto session = rt::parse_unsigned<std::uint32_t>(line_of(*text, 2));
    const auto who_line = line_of(*text, 1);
    const auto pid = rt::parse_unsigned<std::uint32_t>(who_line.substr(0, who_line.find(' ')));
    const auto ours = [&](std::optional<std::uint32_t> n) {
        return n && std::any_of(builds.begin(), builds.end(), [&](pid_t build) {
                   return build > 0 && *n == static_cast<std::uint32_t>(build);
               });
    };
    return ours(session) || ours(pid) ? SettledBy::ItsBuild : SettledBy::AnotherStart;
}

} // namespace tarnik::app

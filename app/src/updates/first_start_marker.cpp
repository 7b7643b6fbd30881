#include "app/src/updates/first_start_marker.hpp"

#include "app/src/files/file_write.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/package/version_order.hpp"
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
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnik::app {

namespace fs = std::filesystem;
using install_files::same_file;
using install_files::shown;
using install_files::sync_folder;
using install_files::sys_error;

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

enum class MarkerState { Applied, Started, HandedOver, Stopped, Other };

// A first line of anything else (which no build wrote) reads as "applied":
// the next start records itself, and the verdict follows as for any update.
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

// A marker's fifth line: the file the install put at the AppImage's path.
constexpr std::string_view marker_file = "file ";

// The marker's lines, read and written in one place, so that every state
// keeps the file the install named.
struct Marker {
    MarkerState state = MarkerState::Other;
    std::string version;
    std::string third; // "started": the record; "stopped": the signal
    bool again = false;
    std::optional<FileId> installed;
};

Marker parse_marker(std::string_view text) {
    Marker m;
    m.state = marker_state(text);
    m.version = std::string(line_of(text, 1));
    m.third = std::string(line_of(text, 2));
    m.again = !line_of(text, 3).empty();
    if (const auto file = line_of(text, 4); file.starts_with(marker_file))
        m.installed = parse_file_id(file.substr(marker_file.size()));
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
        std::string(word), m.version, m.third, m.again ? std::string(marker_again) : std::string(),
        m.installed ? fmt::format("{}{}", marker_file, file_id_text(*m.installed)) : std::string()};
    while (lines.size() > 2 && lines.back().empty())
        lines.pop_back();
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

// A marker's or note's text: bounded, never waited on, never through a link
// at its name (which no build writes), and UTF-8.
Result<std::string, std::error_code> read_small(const fs::path& path) {
    auto text = rt::read_regular_file(path, marker_limit, rt::AtLink::Refuse);
    if (text && !is_valid_utf8(*text))
        return err(std::make_error_code(std::errc::illegal_byte_sequence));
    return text;
}

// Why a marker or note can't be read, in words: a link at its name, which
// they are read refusing, gives ELOOP.
std::string read_error_text(const std::error_code& e) {
    if (e == std::errc::too_many_symbolic_link_levels)
        return "it is a symbolic link, which no build writes";
    return e.message();
}

// The version a note names; none without a readable one.
std::optional<std::string> note_version(const fs::path& note) {
    auto text = read_small(note);
    if (!text)
        return std::nullopt;
    const auto v = line_of(*text, 0);
    return v.empty() ? std::nullopt : std::optional<std::string>(std::string(v));
}

bool exists_at(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

void remove_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

const char* undecided_why(UndecidedEnd how) {
    return how == UndecidedEnd::HandedOver ? "its link went to the Tarnik already running"
                                           : "it was stopped from outside";
}

// The marker set to leave the update to the next start ("handed-over", or
// "stopped" with `signal`), for a start or the apply step that saw it end
// without a verdict. Where that can't be written the marker goes, the
// update then kept unchecked: left at "started", the record of a process
// that has ended would have the next start take a good build back. Gives
// what went wrong, for the log; empty when nothing did.
std::string leave_to_next_start(const fs::path& marker, UndecidedEnd how, Marker m,
                                std::string_view signal) {
    m.state = how == UndecidedEnd::HandedOver ? MarkerState::HandedOver : MarkerState::Stopped;
    m.third = how == UndecidedEnd::HandedOver ? std::string() : std::string(signal);
    m.again = false;
    auto noted = replace_file(marker, marker_text(m));
    if (noted)
        return {};
    std::error_code ec;
    if (!fs::remove(marker, ec) && ec)
        return fmt::format("the update's first start ended before it settled ({}), but couldn't "
                           "say so in its marker ({}), nor remove it ({}: {}): the update may be "
                           "taken back",
                           undecided_why(how), noted.error(), shown(marker), ec.message());
    return fmt::format("the update's first start ended before it settled ({}), but couldn't say "
                       "so in its marker, so the update is kept without the check that it draws: "
                       "{}",
                       undecided_why(how), noted.error());
}

// The words of `text` between spaces.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const auto end = std::min(text.find(' '), text.size());
        out.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return out;
}

// This boot's id: with a process's start it tells that process from any
// of an earlier boot that had the same number and started as long after
// its boot.
std::optional<std::string> boot_id() {
    auto text = rt::read_regular_file("/proc/sys/kernel/random/boot_id", 256);
    if (!text)
        return std::nullopt;
    const auto id = trim_ascii_space(*text);
    if (id.empty() || words(id).size() != 1)
        return std::nullopt;
    return std::string(id);
}

// The fields of /proc/<pid>/stat after the name, the state first; none
// when it can't be read.
std::optional<std::vector<std::string>> stat_fields(pid_t pid) {
    auto stat = rt::read_regular_file(fmt::format("/proc/{}/stat", pid), 4096);
    if (!stat)
        return std::nullopt;
    // The name between brackets may hold anything, brackets and spaces too:
    // the fields that follow start after the last bracket.
    const auto name_end = stat->rfind(')');
    if (name_end == std::string::npos)
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto w : words(std::string_view(*stat).substr(name_end + 1)))
        out.emplace_back(trim_ascii_space(w));
    return out;
}

bool ended_state(const std::string& state) {
    return state == "Z" || state == "X" || state == "x";
}

// When process `pid` started, in clock ticks since the boot, while it
// runs; none once it has ended (a zombie has) or it can't be read. A
// number given again to a later process comes with a later start.
std::optional<std::uint64_t> running_since(pid_t pid) {
    const auto fields = stat_fields(pid);
    if (!fields || fields->size() < 20 || ended_state((*fields)[0]))
        return std::nullopt;
    return rt::parse_unsigned<std::uint64_t>((*fields)[19]);
}

// Who this start is, as a marker at "started" records it in its third
// line: "<pid> <start> <boot id>".
Result<std::string, std::string> own_start_record() {
    const auto pid = ::getpid();
    const auto since = running_since(pid);
    if (!since)
        return err(fmt::format("/proc/{}/stat can't be read", pid));
    const auto boot = boot_id();
    if (!boot)
        return err(std::string("the boot's id can't be read"));
    return fmt::format("{} {} {}", pid, *since, *boot);
}

// The start a record names while it still runs; none once it has ended,
// or for a marker written before starts recorded themselves.
std::optional<pid_t> running_record(std::string_view record) {
    const auto who = words(record);
    if (who.size() != 3)
        return std::nullopt;
    const auto pid = rt::parse_unsigned<std::uint32_t>(who[0]);
    const auto since = rt::parse_unsigned<std::uint64_t>(who[1]);
    if (!pid || *pid == 0 || *pid > std::uint32_t(std::numeric_limits<pid_t>::max()) || !since)
        return std::nullopt;
    const auto boot = boot_id();
    if (!boot || *boot != who[2] || running_since(static_cast<pid_t>(*pid)) != since)
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// What a put-back notes before it renames the previous build over the
// AppImage.
enum class PutBackNote {
    TakenBack,      // the version failed: never installed again
    UnrecordedStop, // stopped before its record: installed once more
};

struct PutBack {
    // Why the note couldn't be written; none once it is.
    std::optional<std::string> unnoted;
};

// Puts the kept "<name>.previous" back over the AppImage: the note first,
// then the rename, then the marker goes (and, with a take-back, the row of
// stops before the record ends). The error says why there was nothing to
// put back, or why it couldn't be; the AppImage, the marker and the note
// are then as they were.
Result<PutBack, std::string> put_back_previous(const fs::path& appimage, const std::string& version,
                                               PutBackNote how) {
    const auto previous = previous_file(appimage);
    struct stat st {};
    if (::lstat(previous.c_str(), &st) != 0)
        return err(errno == ENOENT
                       ? fmt::format("there is no previous version at {}", shown(previous))
                       : sys_error(previous));
    if (!S_ISREG(st.st_mode))
        return err(fmt::format("{} isn't a file", shown(previous)));
    const auto note =
        how == PutBackNote::TakenBack ? rolled_back_note(appimage) : unrecorded_stop_note(appimage);
    // The note as it was, to be restored should the rename fail.
    const auto before = rt::read_regular_file(note, marker_limit, rt::AtLink::Refuse);
    PutBack back;
    bool wrote = false;
    if (!version.empty()) {
        if (auto noted = replace_file(note, version + "\n"); !noted)
            back.unnoted = noted.error();
        else
            wrote = true;
    }
    if (::rename(previous.c_str(), appimage.c_str()) != 0) {
        const auto text = sys_error(appimage);
        if (wrote && before)
            (void)replace_file(note, *before);
        else if (wrote)
            remove_quietly(note);
        return err(text);
    }
    sync_folder(appimage.parent_path());
    remove_quietly(first_start_marker(appimage));
    if (how == PutBackNote::TakenBack)
        remove_quietly(unrecorded_stop_note(appimage));
    return back;
}

// A stop asked from outside that the build ended of before it could end in
// order (on its way in, or while its AppImage was still being opened). It
// didn't choose that end, so it says nothing of the build.
bool stopped_from_outside(const rt::ChildExit& exit) {
    return exit.kind == rt::ChildExit::Kind::Signalled &&
           (exit.code == SIGTERM || exit.code == SIGINT || exit.code == SIGHUP);
}

// What the start says of a put-back that failed, the marker gone so that
// the next start doesn't try again over a build it can't replace.
AppliedCheck couldnt_put_back(const fs::path& marker, const std::string& why,
                              std::string_view failed = "the update didn't start last time") {
    remove_quietly(marker);
    AppliedCheck found;
    found.problem =
        fmt::format("{}, and the previous version couldn't be put back: {}", failed, why);
    return found;
}

AppliedCheck rolled_back(const PutBack& back, std::string finished = {}) {
    AppliedCheck found;
    found.found = StartCheck::RolledBack;
    found.finished = std::move(finished);
    if (back.unnoted)
        found.problem = fmt::format("the version taken back couldn't be noted, so it may be "
                                    "installed again: {}",
                                    *back.unnoted);
    return found;
}

// A marker of V, while the AppImage is already the build that ran before
// it (the previous one is gone): a put-back that was cut off after its
// rename. It is done: noted as it was meant to be, the marker cleared.
AppliedCheck finish_put_back(const fs::path& appimage, const std::string& version) {
    const auto marker = first_start_marker(appimage);
    AppliedCheck found;
    if (note_version(unrecorded_stop_note(appimage)) == version) {
        remove_quietly(marker);
        // Whether the download is installed again is the start's to say,
        // once it has looked at it.
        found.finished = fmt::format("the update to {} had been put back after a stop before "
                                     "its start was recorded, and the previous version runs; "
                                     "that put-back is finished",
                                     version);
        return found;
    }
    found.finished = fmt::format("the update to {} had been taken back, and the previous "
                                 "version runs; that take-back is finished",
                                 version);
    if (auto noted = replace_file(rolled_back_note(appimage), version + "\n"); !noted)
        found.problem = fmt::format("{} couldn't be noted as taken back, so it may be installed "
                                    "again: {}",
                                    version, noted.error());
    remove_quietly(marker);
    remove_quietly(unrecorded_stop_note(appimage));
    return found;
}

// Whether the install the marker tells of has put its build at the
// AppImage's path, told by what stands there.
enum class InstallStands { InPlace, NotInPlace };

InstallStands install_stands(const fs::path& appimage, const Marker& m, bool own,
                             RunsInstalled installed, bool previous_there) {
    // The kept build is the AppImage itself: the rename never came.
    if (same_file(appimage, previous_file(appimage)))
        return InstallStands::NotInPlace;
    if (m.installed)
        return file_id_at(appimage) == m.installed ? InstallStands::InPlace
                                                   : InstallStands::NotInPlace;
    // A marker that doesn't name the file: what could be told before
    // installs named it, which a start of another version than V needs.
    if (!own && (!previous_there || installed == RunsInstalled::Yes))
        return InstallStands::NotInPlace;
    return InstallStands::InPlace;
}

// The file at the AppImage's path is the install of V, and this start runs
// it, but the build says it is `says`: a release labelled wrong. Judged as
// V it would be fetched and installed again at every check, since the
// installed version stays older than V: it is taken back and V noted, so
// that it is neither. Noted all the same when it can't be put back.
AppliedCheck taken_back_labelled_wrong(const fs::path& appimage, const std::string& version,
                                       const std::string& says) {
    const auto why =
        fmt::format("the build installed as the update to {} says it is {}", version, says);
    auto back = put_back_previous(appimage, version, PutBackNote::TakenBack);
    if (back)
        return rolled_back(*back, fmt::format("{}, so the update is taken back; the previous "
                                              "version is back",
                                              why));
    auto found = couldnt_put_back(first_start_marker(appimage), back.error(), why);
    if (auto noted = replace_file(rolled_back_note(appimage), version + "\n"); !noted)
        found.problem += fmt::format("; it couldn't be noted as taken back either, so it may be "
                                     "installed again: {}",
                                     noted.error());
    else
        found.problem += fmt::format("; it runs as it is, and {} is noted as taken back", version);
    return found;
}

// The settled note's copy on its way to its name, named after the start
// that writes it: a sweep in the folder's lock tells one that a cut left
// (its start has ended) from one a start writes now without the lock.
constexpr std::string_view settled_part = ".part-";

// Whether `rest` is what mkostemp puts after a name: six letters or digits.
bool temporary_suffix(std::string_view rest) {
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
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

std::optional<std::string> rolled_back_version(const fs::path& appimage) {
    const auto note = rolled_back_note(appimage);
    auto text = rt::read_regular_file(note, 256, rt::AtLink::Refuse);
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
    const auto version = trim_ascii_space(*text);
    if (version.empty())
        return std::nullopt;
    return std::string(version);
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
    default:
        return "a signal";
    }
}

Result<void, std::string> write_installed_marker(const fs::path& appimage,
                                                 const std::string& version,
                                                 const std::optional<FileId>& installed) {
    return replace_file(first_start_marker(appimage),
                        marker_text({MarkerState::Applied, version, {}, false, installed}));
}

void remove_installed_marker(const fs::path& appimage, const std::string& version,
                             const std::optional<FileId>& installed) {
    const auto marker = first_start_marker(appimage);
    if (auto text = read_small(marker);
        text && *text == marker_text({MarkerState::Applied, version, {}, false, installed}))
        remove_quietly(marker);
}

std::vector<std::string> clear_cut_leftovers(const fs::path& appimage) {
    std::vector<std::string> removed;
    const std::string own = "." + appimage.filename().string();
    const std::string settled = std::string(".update-settled") + std::string(settled_part);
    std::error_code ec;
    for (fs::directory_iterator it(appimage.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(own))
            continue;
        const std::string_view rest = std::string_view(name).substr(own.size());
        bool cut = rest == ".new";
        if (rest.starts_with(settled)) {
            const auto writer = rt::parse_unsigned<std::uint32_t>(rest.substr(settled.size()));
            cut = writer && *writer > 0 &&
                  *writer <= std::uint32_t(std::numeric_limits<pid_t>::max()) &&
                  !process_runs(static_cast<pid_t>(*writer));
        }
        for (const std::string_view note :
             {".update-pending.", ".rolled-back.", ".stopped-unrecorded.", ".update-settled."})
            cut = cut || (rest.starts_with(note) && temporary_suffix(rest.substr(note.size())));
        struct stat st {};
        if (!cut || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            removed.push_back(name);
    }
    return removed;
}

bool process_runs(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // A zombie has ended; one whose state can't be read is taken to run.
    const auto fields = stat_fields(pid);
    return !fields || fields->empty() || !ended_state((*fields)[0]);
}

namespace {

// check_applied_update once the folder's lock is had.
AppliedCheck check_in_lock(const fs::path& appimage, const ThisStart& self) {
    const auto marker = first_start_marker(appimage);
    AppliedCheck found;
    // Read only now: an install under way, which this start waited for,
    // has put the new build in place.
    const auto installed = self.installed.value_or(runs_installed(appimage, self.image));
    if (installed == RunsInstalled::No) {
        found.found = StartCheck::Replaced;
        found.replaced_why = "another build was put at the AppImage's path while this start was "
                             "on its way in (an update, or its take-back)";
        return found;
    }
    auto text = read_small(marker);
    if (!text) {
        if (text.error() == std::errc::no_such_file_or_directory)
            return found;
        // Left as it is: whatever stands at the marker's name isn't one this
        // program wrote, and the next install replaces it.
        found.problem = fmt::format("the update's first-start marker can't be read, so the "
                                    "update is kept without the check that it draws: {}: {}",
                                    shown(marker), read_error_text(text.error()));
        return found;
    }
    const auto m = parse_marker(*text);
    const auto& version = m.version;
    const bool previous_there = exists_at(previous_file(appimage));
    // A take-back decided (its note goes first) and cut off: finished now.
    if (!version.empty() && note_version(rolled_back_note(appimage)) == version) {
        if (!previous_there) {
            remove_quietly(marker);
            remove_quietly(unrecorded_stop_note(appimage));
            found.finished = fmt::format("the update to {} had been taken back, and the previous "
                                         "version runs; that take-back is finished",
                                         version);
            return found;
        }
        auto back = put_back_previous(appimage, version, PutBackNote::TakenBack);
        if (!back)
            return couldnt_put_back(marker, back.error());
        return rolled_back(*back, fmt::format("the update to {} had been taken back, but the "
                                              "previous version wasn't back yet; it is now",
                                              version));
    }
    const bool own = self.version.empty() || self.version == version;
    if (install_stands(appimage, m, own, installed, previous_there) == InstallStands::NotInPlace) {
        if (!previous_there)
            return finish_put_back(appimage, version);
        // The install that wrote the marker never put its build in place:
        // the AppImage is the build that ran before it. The download, if it
        // is still there, is the start's to look at.
        remove_quietly(marker);
        found.finished = fmt::format("the install of the update to {} was cut off before the new "
                                     "version was in place, so its marker is cleared",
                                     version);
        return found;
    }
    // The update is in place, and only a start of V speaks for it.
    if (!own) {
        if (installed == RunsInstalled::Yes)
            return taken_back_labelled_wrong(appimage, version, self.version);
        found.found = StartCheck::Replaced;
        found.replaced_why = fmt::format("this start of {} can't tell which AppImage file it runs, "
                                         "and the AppImage holds the update to {}, which isn't "
                                         "its version",
                                         self.version, version);
        return found;
    }
    if (m.state == MarkerState::Started) {
        // A start while the first is still on its way to its first frame
        // (a second click on the launcher) leaves the marker to it; its own
        // first frame, should it draw one, tells as much of the build.
        if (running_record(m.third)) {
            found.found = StartCheck::FirstStart;
            return found;
        }
        // The new version started and ended before it started well.
        auto back = put_back_previous(appimage, version, PutBackNote::TakenBack);
        if (!back)
            return couldnt_put_back(marker, back.error());
        return rolled_back(*back);
    }
    // "applied": this start is the first that counts. "handed-over" or
    // "stopped": the start before ended without a verdict, and this one is
    // the last that may.
    auto who = own_start_record();
    Marker record = m;
    record.state = MarkerState::Started;
    record.again = m.state == MarkerState::HandedOver || m.state == MarkerState::Stopped;
    if (who)
        record.third = *who;
    auto recorded = who ? replace_file(marker, marker_text(record))
                        : Result<void, std::string>(err(who.error()));
    if (recorded) {
        // A start that records itself ends a row of stops before the record.
        remove_quietly(unrecorded_stop_note(appimage));
        found.found = StartCheck::FirstStart;
        return found;
    }
    // Unrecorded, the apply step would stop this start as one that hangs
    // on its way in, and a later start would find nothing to tell it from
    // one that never began: the update is kept as it is, unchecked, rather
    // than a good build taken back.
    std::error_code ec;
    if (!fs::remove(marker, ec) && ec) {
        found.found = StartCheck::FirstStart;
        found.problem = fmt::format("the update's first start couldn't be recorded ({}), nor its "
                                    "marker removed ({}: {}): the update may be taken back",
                                    recorded.error(), shown(marker), ec.message());
        return found;
    }
    found.problem = fmt::format("the update's first start couldn't be recorded, so the update is "
                                "kept without the check that it draws: {}",
                                recorded.error());
    return found;
}

} // namespace

AppliedCheck check_applied_update(const fs::path& appimage, const ThisStart& self) {
    const auto lock = FolderLock::for_start(appimage.parent_path(), self.wait);
    if (!lock) {
        AppliedCheck found;
        found.problem = fmt::format(
            "the AppImage's folder was held for over {:g} s, so this start goes on without "
            "looking at an installed update, and changes nothing of it",
            std::chrono::duration<double>(self.wait.limit).count());
        return found;
    }
    // Cleared first, and said whatever the marker turns out to say.
    auto cleared = clear_cut_leftovers(appimage);
    auto found = check_in_lock(appimage, self);
    found.cleared = std::move(cleared);
    return found;
}

void clear_first_start_marker(const fs::path& appimage, std::string_view version) {
    const auto marker = first_start_marker(appimage);
    const auto text = read_small(marker);
    if (!text)
        return; // settled already, by another start of it
    const auto m = parse_marker(*text);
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
        remove_quietly(part);
    remove_quietly(marker);
}

std::string carry_first_start_record(const fs::path& appimage, std::string_view version,
                                     const StartLockWait& wait) {
    const auto marker = first_start_marker(appimage);
    const auto lock = FolderLock::for_start(appimage.parent_path(), wait);
    if (!lock)
        return "the update's first start runs on in this start, which runs the data folder, but "
               "the AppImage's folder was held too long to say so: the update may be taken back "
               "when the start that recorded itself ends";
    auto text = read_small(marker);
    if (!text)
        return {};
    auto m = parse_marker(*text);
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
    auto text = read_small(marker);
    if (!text)
        return {};
    const auto m = parse_marker(*text);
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
    auto text = read_small(marker);
    if (!text)
        return text.error() == std::errc::no_such_file_or_directory
                   ? MarkerRead{MarkerSays::Gone, {}}
                   : MarkerRead{MarkerSays::Unreadable, text.error()};
    const auto state = marker_state(*text);
    return {state == MarkerState::Applied || state == MarkerState::Other ? MarkerSays::Waiting
                                                                         : MarkerSays::Recorded,
            {}};
}

SettledBy settled_by(const fs::path& appimage, const std::string& version, pid_t build) {
    auto text = read_small(settled_note(appimage));
    if (!text || line_of(*text, 0) != version)
        return SettledBy::Nobody;
    const auto session = rt::parse_unsigned<std::uint32_t>(line_of(*text, 2));
    const auto who = words(line_of(*text, 1));
    const auto pid = who.empty() ? std::nullopt : rt::parse_unsigned<std::uint32_t>(who[0]);
    const auto ours = [&](std::optional<std::uint32_t> n) {
        return n && build > 0 && *n == static_cast<std::uint32_t>(build);
    };
    return ours(session) || ours(pid) ? SettledBy::ItsBuild : SettledBy::AnotherStart;
}

bool take_back_in_lock(const fs::path& appimage, const std::string& version,
                       const std::string& why) {
    auto back = put_back_previous(appimage, version, PutBackNote::TakenBack);
    if (!back) {
        step_says(spdlog::level::err,
                  fmt::format("the update to {} {}, and the previous version couldn't be put "
                              "back: {}",
                              version, why, back.error()));
        return false;
    }
    step_says(spdlog::level::err,
              fmt::format("the update to {} {}; the previous version is back", version, why));
    if (back->unnoted)
        step_says(spdlog::level::warn,
                  fmt::format("{} couldn't be noted as taken back, so it may be installed again: "
                              "{}",
                              version, *back->unnoted));
    return true;
}

EndVerdict judge_end(const fs::path& appimage, const std::string& version, const BuildEnd& end) {
    using Kind = EndVerdict::Kind;
    const auto marker = first_start_marker(appimage);
    const FolderLock lock(appimage.parent_path());
    auto text = read_small(marker);
    if (!text) {
        if (text.error() == std::errc::no_such_file_or_directory)
            return {Kind::Kept, {}};
        return {Kind::Unreadable,
                fmt::format("{}: {}", shown(marker), read_error_text(text.error()))};
    }
    const auto& exit = end.exit;
    const bool ended_well = exit && exit->kind == rt::ChildExit::Kind::Exited && exit->code == 0;
    const bool stopped = exit && stopped_from_outside(*exit);
    const auto how_it_ended = exit ? rt::describe_child_exit(*exit)
                                   : std::string("a later start of it, which the step followed");
    // What the build's own end was, which says apart a build that ended
    // with 0 from one a signal ended.
    const auto build_ended =
        exit ? fmt::format("its build ended with {}", how_it_ended)
             : std::string("the later start of it that the step followed has ended");
    const auto m = parse_marker(*text);
    const auto state = m.state;
    auto take = [&](const char* how) {
        EndVerdict v;
        v.kind = take_back_in_lock(appimage, version, fmt::format("{} ({})", how, how_it_ended))
                     ? Kind::TakenBack
                     : Kind::NotPutBack;
        return v;
    };
    // Ended of a stop from outside after its record: as it would have said
    // had it ended on it in order, once.
    auto stopped_here = [&]() -> EndVerdict {
        if (const auto problem =
                leave_to_next_start(marker, UndecidedEnd::Stopped, m, stop_signal_name(exit->code));
            !problem.empty())
            step_says(spdlog::level::warn, problem);
        return {Kind::Undecided, fmt::format("first start was stopped from outside ({}); {}",
                                             stop_signal_name(exit->code), build_ended)};
    };
    // Ended of a stop before its record: the step can't tell a good build
    // from one that never reaches its own code, so the previous build goes
    // back, unnoted, and the update is installed once more; a second such
    // end in a row counts as a failure. Nothing starts: a stop was asked.
    auto stopped_before_record = [&]() -> EndVerdict {
        const auto signal = stop_signal_name(exit->code);
        const bool second = note_version(unrecorded_stop_note(appimage)) == version;
        auto back = put_back_previous(
            appimage, version, second ? PutBackNote::TakenBack : PutBackNote::UnrecordedStop);
        if (!back) {
            step_says(spdlog::level::err,
                      fmt::format("the update to {} was stopped from outside ({}) before it "
                                  "recorded its start, and the previous version couldn't be put "
                                  "back: {}",
                                  version, signal, back.error()));
            return {Kind::NotPutBack, {}};
        }
        EndVerdict v;
        v.kind = Kind::PutBackStopped;
        v.noted = second;
        v.keep_download = !second;
        if (second) {
            step_says(spdlog::level::err,
                      fmt::format("the update to {} was stopped from outside ({}) before it "
                                  "recorded its start a second time in a row, so it counts as a "
                                  "failure; the previous version is back",
                                  version, signal));
            if (back->unnoted)
                step_says(spdlog::level::warn,
                          fmt::format("{} couldn't be noted as taken back, so it may be installed "
                                      "again: {}",
                                      version, *back->unnoted));
        } else {
            step_says(spdlog::level::warn,
                      fmt::format("the update to {} was stopped from outside ({}) before it "
                                  "recorded its start, which says nothing of it: the previous "
                                  "version is back, and the update is installed again at the "
                                  "next start",
                                  version, signal));
            if (back->unnoted)
                step_says(spdlog::level::warn,
                          fmt::format("the stop couldn't be noted, so a second one won't count "
                                      "against {}: {}",
                                      version, *back->unnoted));
        }
        return v;
    };
    switch (state) {
    case MarkerState::Applied:
    case MarkerState::Other:
        if (stopped)
            return stopped_before_record();
        return take("ended before its start was recorded");
    case MarkerState::Started:
        // Another start recorded itself after this one handed over: it is
        // followed, and settles the update or is judged in turn.
        if (const auto other = running_record(m.third); other) {
            EndVerdict v;
            v.kind = Kind::LeftToRun;
            v.other = *other;
            return v;
        }
        if (stopped && !m.again)
            return stopped_here();
        return take("ended before its first start went well");
    case MarkerState::HandedOver:
        if (ended_well || !exit)
            return {Kind::Undecided,
                    fmt::format("first start handed over to the Tarnik already running; {}",
                                build_ended)};
        return take("ended before its first start went well");
    case MarkerState::Stopped:
        if (ended_well || stopped || !exit)
            return {Kind::Undecided, fmt::format("first start was stopped from outside ({}); {}",
                                                 m.third, build_ended)};
        return take("ended before its first start went well");
    }
    return {Kind::Kept, {}};
}

} // namespace tarnik::app

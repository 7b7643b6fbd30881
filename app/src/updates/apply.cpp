#include "app/src/updates/apply.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/files/file_write.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/feed.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& p) {
    return utf8_lossy(p.native());
}

std::string sys_error(const fs::path& p) {
    return fmt::format("{}: {}", shown(p), std::strerror(errno));
}

Result<void, std::string> write_all(int fd, const char* data, std::size_t n, const fs::path& p) {
    while (n > 0) {
        const auto w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return err(sys_error(p));
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return {};
}

// Copies the open file `in` (`from` in what is said) into a new file `to`
// (0755), flushed to disk.
Result<void, std::string> copy_flushed(int in, const std::string& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec);
    rt::UniqueFd out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0755));
    if (!out)
        return err(sys_error(to));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const auto n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return err(fmt::format("{}: {}", from, std::strerror(errno)));
        }
        if (n == 0)
            break;
        if (auto w = write_all(out.get(), buffer.data(), static_cast<std::size_t>(n), to); !w)
            return w;
    }
    if (::fchmod(out.get(), 0755) != 0 || ::fsync(out.get()) != 0)
        return err(sys_error(to));
    return {};
}

void sync_folder(const fs::path& folder) {
    rt::UniqueFd d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d)
        (void)::fsync(d.get());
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

// A marker is a few short lines; more is something else at its name.
constexpr std::size_t marker_limit = 4096;

// Line `n` (from 0) of a first-start marker, trimmed; empty when it has none.
std::string_view marker_line(std::string_view marker, int n) {
    for (; n > 0; --n) {
        const auto end = marker.find('\n');
        if (end == std::string_view::npos)
            return {};
        marker.remove_prefix(end + 1);
    }
    return trim_ascii_space(marker.substr(0, marker.find('\n')));
}

// The version a first-start marker names: its second line.
std::string marked_version(std::string_view marker) {
    return std::string(marker_line(marker, 1));
}

enum class MarkerState { Applied, Started, HandedOver, Stopped, Other };

// A first line of anything else (which no build wrote) reads as "applied":
// the next start records itself, and the verdict follows as for any update.
MarkerState marker_state(std::string_view marker) {
    const auto first = marker_line(marker, 0);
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

// The marker's text: bounded, never waited on, never through a link at its
// name (which no build writes), and UTF-8.
Result<std::string, std::error_code> read_marker(const fs::path& marker) {
    auto text = rt::read_regular_file(marker, marker_limit, rt::AtLink::Refuse);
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
std::string leave_to_next_start(const fs::path& marker, UndecidedEnd how,
                                const std::string& version, std::string_view signal) {
    const auto content = how == UndecidedEnd::HandedOver
                             ? fmt::format("{}\n{}\n", marker_handed_over, version)
                             : fmt::format("{}\n{}\n{}\n", marker_stopped, version, signal);
    auto noted = replace_file(marker, content);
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

// When process `pid` started, in clock ticks since the boot, while it
// runs; none once it has ended (a zombie has) or it can't be read. A
// number given again to a later process comes with a later start.
std::optional<std::uint64_t> running_since(pid_t pid) {
    auto stat = rt::read_regular_file(fmt::format("/proc/{}/stat", pid), 4096);
    if (!stat)
        return std::nullopt;
    // The name between brackets may hold anything, brackets and spaces too:
    // the fields that follow start after the last bracket, the state first.
    const auto name_end = stat->rfind(')');
    if (name_end == std::string::npos)
        return std::nullopt;
    const auto fields = words(std::string_view(*stat).substr(name_end + 1));
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X" || fields[0] == "x")
        return std::nullopt;
    return rt::parse_unsigned<std::uint64_t>(trim_ascii_space(fields[19]));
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

// Whether the start that a marker at "started" names still runs. A marker
// written before starts recorded themselves names none.
bool recorded_start_runs(std::string_view marker) {
    const auto who = words(marker_line(marker, 2));
    if (who.size() != 3)
        return false;
    const auto pid = rt::parse_unsigned<std::uint32_t>(who[0]);
    const auto since = rt::parse_unsigned<std::uint64_t>(who[1]);
    if (!pid || *pid == 0 || *pid > std::uint32_t(std::numeric_limits<pid_t>::max()) || !since)
        return false;
    const auto boot = boot_id();
    return boot && *boot == who[2] && running_since(static_cast<pid_t>(*pid)) == since;
}

// Starts check the marker one at a time: two that read it at "applied"
// together would each record itself, and the record left could be that of
// the one that hands itself to the other and ends, which a third start
// would then take for a first start that never drew a frame. The lock is
// on the AppImage's folder, since the marker itself is replaced whole.
// Where the folder can't be locked the check goes on unlocked.
class MarkerTurn {
public:
    explicit MarkerTurn(const fs::path& folder)
        : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (folder_)
            while (::flock(folder_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }

private:
    rt::UniqueFd folder_; // closing it ends the turn
};

const std::shared_ptr<spdlog::logger>& apply_log() {
    static const auto log = tarnik::log::get("tarnik::updates");
    return log;
}

// What the apply step says reaches whoever started the program from a
// terminal and, once the step has set it up, the program's log.
void step_says(spdlog::level::level_enum level, const std::string& text) {
    apply_log()->log(level, "{}", text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// What putting the kept build back left to say.
struct PutBack {
    // Why the version taken back couldn't be noted; none once it is.
    std::optional<std::string> unnoted;
};

// Puts the kept "<name>.previous" back over the AppImage, notes `version`
// (when known) as taken back and drops the marker. The error says why
// there was nothing to put back, or why it couldn't be; the AppImage and
// the marker are then as they were.
Result<PutBack, std::string> put_back_previous(const fs::path& appimage,
                                               const std::string& version) {
    const auto previous = previous_file(appimage);
    struct stat st {};
    if (::lstat(previous.c_str(), &st) != 0)
        return err(errno == ENOENT
                       ? fmt::format("there is no previous version at {}", shown(previous))
                       : sys_error(previous));
    if (!S_ISREG(st.st_mode))
        return err(fmt::format("{} isn't a file", shown(previous)));
    if (::rename(previous.c_str(), appimage.c_str()) != 0)
        return err(sys_error(appimage));
    sync_folder(appimage.parent_path());
    PutBack back;
    if (!version.empty())
        if (auto noted = replace_file(rolled_back_note(appimage), version + "\n"); !noted)
            back.unnoted = noted.error();
    std::error_code ec;
    fs::remove(first_start_marker(appimage), ec);
    return back;
}

void wait_for_end(pid_t pid) {
    // The apply step waits for the process that asked for it; it ends in
    // moments once its event loop has stopped. One that doesn't holds the
    // update back, which the log must be able to explain.
    bool said = false;
    while (::kill(pid, 0) == 0 || errno == EPERM) {
        if (!said) {
            apply_log()->info("the update is applied once the Tarnik that asked for it has "
                              "ended pid={}",
                              pid);
            said = true;
        }
        ::usleep(50'000);
    }
}

} // namespace

std::optional<fs::path> appimage_from_environment() {
    const char* image = std::getenv("APPIMAGE");
    if (!image || !*image)
        return std::nullopt;
    fs::path p(image);
    if (!p.is_absolute())
        return std::nullopt;
    return p.lexically_normal();
}

std::optional<std::string> refuse_apply_target(const std::optional<fs::path>& appimage) {
    if (!appimage)
        return std::string(
            "this copy of Tarnik doesn't run from an AppImage, so it can't update itself");
    struct stat st {};
    if (::lstat(appimage->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fmt::format("{} isn't a file Tarnik can replace", shown(*appimage));
    if (::access(appimage->parent_path().c_str(), W_OK) != 0)
        return fmt::format("the folder {} can't be written", shown(appimage->parent_path()));
    return std::nullopt;
}

fs::path first_start_marker(const fs::path& appimage) {
    return appimage.parent_path() / ("." + appimage.filename().string() + ".update-pending");
}

fs::path previous_file(const fs::path& appimage) {
    return appimage.parent_path() / (appimage.filename().string() + ".previous");
}

fs::path rolled_back_note(const fs::path& appimage) {
    return appimage.parent_path() / ("." + appimage.filename().string() + ".rolled-back");
}

std::optional<std::string> rolled_back_version(const fs::path& appimage) {
    const auto note = rolled_back_note(appimage);
    auto text = rt::read_regular_file(note, 256, rt::AtLink::Refuse);
    if (!text) {
        // No note is the usual case; one that is there and can't be read
        // leaves a broken release to be fetched and taken back again, which
        // the log must be able to explain.
        if (text.error() != std::errc::no_such_file_or_directory)
            apply_log()->warn("the note of the version taken back can't be read, so no version "
                              "counts as taken back: {}: {}",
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

Result<std::string, std::string>
apply_update_file(const fs::path& package, const fs::path& appimage, const ApplyTrust& trust) {
    auto downloads = DownloadFolder::open_existing(package.parent_path());
    if (!downloads)
        return err(downloads.error());
    return apply_update_file(*downloads, package.filename(), appimage, trust);
}

Result<std::string, std::string> apply_update_file(const DownloadFolder& downloads,
                                                   const fs::path& name, const fs::path& appimage,
                                                   const ApplyTrust& trust) {
    if (auto why = refuse_apply_target(appimage))
        return err(*why);
    const auto record = verify_ready_record(downloads, name, trust.key);
    if (!record)
        return err(record.error());
    if (!is_newer_version(record->version, trust.installed_version))
        return err(fmt::format("{} isn't newer than the installed {}", record->version,
                               trust.installed_version));
    if (const auto back = rolled_back_version(appimage);
        !newer_than_rolled_back(record->version, back))
        return err(
            fmt::format("{} isn't newer than {}, which was taken back", record->version, *back));
    std::error_code ec;
    const fs::path folder = appimage.parent_path();
    const fs::path fresh = folder / ("." + appimage.filename().string() + ".new");
    auto package = downloads.open_file(name);
    if (!package)
        return err(package.error());
    if (auto copied = copy_flushed(package->get(), downloads.shown(name), fresh); !copied) {
        fs::remove(fresh, ec);
        return err(copied.error());
    }
    // The copy must be the checked package, byte for byte.
    if (file_sha256_hex(fresh) != record->sha256) {
        fs::remove(fresh, ec);
        return err(fmt::format("{} didn't copy whole", downloads.shown(name)));
    }
    const fs::path previous = previous_file(appimage);
    fs::remove(previous, ec);
    if (::link(appimage.c_str(), previous.c_str()) != 0) {
        auto installed = rt::open_regular_file(appimage, rt::AtLink::Refuse);
        auto kept = installed ? copy_flushed(installed->get(), shown(appimage), previous)
                              : Result<void, std::string>(err(fmt::format(
                                    "{}: {}", shown(appimage), installed.error().message())));
        if (!kept) {
            fs::remove(fresh, ec);
            return err(kept.error());
        }
    }
    if (auto marked = replace_file(first_start_marker(appimage),
                                   std::string(marker_applied) + "\n" + record->version + "\n");
        !marked) {
        fs::remove(fresh, ec);
        return err(marked.error());
    }
    if (::rename(fresh.c_str(), appimage.c_str()) != 0) {
        const auto text = sys_error(appimage);
        fs::remove(fresh, ec);
        fs::remove(first_start_marker(appimage), ec);
        return err(text);
    }
    sync_folder(folder);
    // Installed: the download isn't waiting any more.
    downloads.remove(name.native() + ".ready");
    downloads.remove(name);
    return record->version;
}

std::optional<fs::path> waiting_update(const fs::path& downloads, const fs::path& appimage,
                                       const ApplyTrust& trust) {
    // Installing removes the download: never through a link at the folder.
    auto folder = DownloadFolder::open_existing(downloads);
    if (!folder)
        return std::nullopt;
    return waiting_update(*folder, appimage, trust);
}

std::optional<fs::path> waiting_update(const DownloadFolder& downloads, const fs::path& appimage,
                                       const ApplyTrust& trust) {
    std::optional<fs::path> best;
    std::string best_version;
    const auto back = rolled_back_version(appimage);
    for (const auto& name : downloads.names()) {
        if (name.extension() != ".AppImage")
            continue;
        // Anything but a file of the folder's own is refused here.
        auto record = verify_ready_record(downloads, name, trust.key);
        if (!record || !is_newer_version(record->version, trust.installed_version) ||
            !newer_than_rolled_back(record->version, back) ||
            (best && !is_newer_version(record->version, best_version)))
            continue;
        best = downloads.path() / name;
        best_version = record->version;
    }
    return best;
}

AppliedCheck check_applied_update(const fs::path& appimage) {
    const auto marker = first_start_marker(appimage);
    const MarkerTurn turn(appimage.parent_path());
    auto text = read_marker(marker);
    if (!text) {
        if (text.error() == std::errc::no_such_file_or_directory)
            return {};
        // Left as it is: whatever stands at the marker's name isn't one this
        // program wrote, and the next install replaces it.
        return {StartCheck::Nothing,
                fmt::format("the update's first-start marker can't be read, so the update is "
                            "kept without the check that it draws: {}: {}",
                            shown(marker), read_error_text(text.error()))};
    }
    const auto state = marker_state(*text);
    if (state == MarkerState::Started) {
        // A start while the first is still on its way to its first frame
        // (a second click on the launcher) leaves the marker to it; its own
        // first frame, should it draw one, tells as much of the build.
        if (recorded_start_runs(*text))
            return {StartCheck::FirstStart, {}};
        // The new version started and ended before it started well.
        auto back = put_back_previous(appimage, marked_version(*text));
        if (back) {
            if (back->unnoted)
                return {StartCheck::RolledBack,
                        fmt::format("the version taken back couldn't be noted, so it may be "
                                    "installed again: {}",
                                    *back->unnoted)};
            return {StartCheck::RolledBack, {}};
        }
        std::error_code ec;
        fs::remove(marker, ec);
        return {StartCheck::Nothing,
                fmt::format("the update didn't start last time, and the previous version "
                            "couldn't be put back: {}",
                            back.error())};
    }
    // "applied": this start is the first that counts. "handed-over" or
    // "stopped": the start before ended without a verdict, and this one is
    // the last that may.
    const bool again = state == MarkerState::HandedOver || state == MarkerState::Stopped;
    auto who = own_start_record();
    auto recorded =
        who ? replace_file(
                  marker, fmt::format("{}\n{}\n{}\n{}", marker_started, marked_version(*text), *who,
                                      again ? fmt::format("{}\n", marker_again) : std::string()))
            : Result<void, std::string>(err(who.error()));
    if (recorded)
        return {StartCheck::FirstStart, {}};
    // Unrecorded, the apply step would stop this start as one that hangs
    // on its way in, and a later start would find nothing to tell it from
    // one that never began: the update is kept as it is, unchecked, rather
    // than a good build taken back.
    std::error_code ec;
    if (!fs::remove(marker, ec) && ec)
        return {StartCheck::FirstStart,
                fmt::format("the update's first start couldn't be recorded ({}), nor its marker "
                            "removed ({}: {}): the update may be taken back",
                            recorded.error(), shown(marker), ec.message())};
    return {StartCheck::Nothing,
            fmt::format("the update's first start couldn't be recorded, so the update is kept "
                        "without the check that it draws: {}",
                        recorded.error())};
}

std::string first_start_left_undecided(const fs::path& appimage, UndecidedEnd how,
                                       std::string_view signal) {
    const auto marker = first_start_marker(appimage);
    const MarkerTurn turn(appimage.parent_path());
    auto text = read_marker(marker);
    if (!text || marker_state(*text) != MarkerState::Started)
        return {};
    // Only this start's own record: one of a start that still runs (this
    // one handed its link to it) is that start's to settle.
    const auto who = own_start_record();
    if (!who || marker_line(*text, 2) != *who)
        return {};
    const auto version = marked_version(*text);
    if (!marker_line(*text, 3).empty()) {
        // Left as it is, the record of a start that has ended: the next
        // start takes the build back.
        apply_log()->warn("the update's start ended before it settled ({}) after one that did "
                          "the same, so it counts as a failure and the next start takes the "
                          "update back version={}",
                          undecided_why(how), version);
        return {};
    }
    auto problem = leave_to_next_start(marker, how, version, signal);
    if (problem.empty())
        apply_log()->info("the update's first start ended before it settled ({}), so its next "
                          "start settles the update version={}",
                          undecided_why(how), version);
    return problem;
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

void clear_first_start_marker(const fs::path& appimage) {
    std::error_code ec;
    fs::remove(first_start_marker(appimage), ec);
}

std::vector<std::string> apply_update_arguments(const fs::path& package, int pid,
                                                const fs::path& state_folder,
                                                const std::vector<std::string>& start) {
    std::vector<std::string> out = {std::string(apply_update_argument),
                                    package.string(),
                                    "--wait-pid",
                                    std::to_string(pid),
                                    "--state-folder",
                                    state_folder.string(),
                                    "--"};
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == "--wait-pid") {
            ++i;
            continue;
        }
        out.push_back(start[i]);
    }
    return out;
}

ApplyStepArguments read_apply_step_arguments(const std::vector<std::string>& args) {
    ApplyStepArguments step;
    std::size_t options_end = args.size();
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--") {
            options_end = i;
            step.restart.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
    for (std::size_t i = 0; i + 1 < options_end; ++i) {
        if (args[i] == apply_update_argument)
            step.package = fs::path(args[i + 1]);
        else if (args[i] == "--state-folder")
            step.state_folder = fs::path(args[i + 1]);
        else if (args[i] == "--wait-pid")
            if (auto pid = rt::parse_unsigned<std::uint32_t>(args[i + 1]);
                pid && *pid > 0 && *pid <= std::uint32_t(std::numeric_limits<int>::max()))
                step.wait_pid = static_cast<int>(*pid);
    }
    return step;
}

namespace {

// Whether the error of a build's start says that the build itself can't
// run: not a program for this system, not executable, its interpreter or
// loader missing or broken. Any other (no process or descriptor to spare,
// no memory, arguments too long) is this step's own failure to start it,
// which says nothing of the build.
bool build_cant_run(const std::error_code& e) {
    if (e.category() != std::system_category())
        return false;
    switch (e.value()) {
    case ENOEXEC:
    case EACCES:
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case EISDIR:
    case ELIBBAD:
    case EINVAL:
        return true;
    default:
        return false;
    }
}

// Where the new build's first start stands while it runs, as the marker says.
enum class MarkerSays {
    Waiting,    // "applied": no start of the build has recorded itself yet
    Recorded,   // a start recorded itself, or ended without a verdict
    Gone,       // the first start went well
    Unreadable, // something else stands at its name
};

struct MarkerRead {
    MarkerSays says = MarkerSays::Waiting;
    std::error_code error; // Unreadable
};

MarkerRead read_marker_state(const fs::path& marker) {
    auto text = read_marker(marker);
    if (!text)
        return text.error() == std::errc::no_such_file_or_directory
                   ? MarkerRead{MarkerSays::Gone, {}}
                   : MarkerRead{MarkerSays::Unreadable, text.error()};
    const auto state = marker_state(*text);
    return {state == MarkerState::Applied || state == MarkerState::Other ? MarkerSays::Waiting
                                                                         : MarkerSays::Recorded,
            {}};
}

} // namespace

FirstStartWatch watch_first_start(pid_t pid, const fs::path& marker,
                                  const std::function<bool()>& limit_passed) {
    using Kind = FirstStartWatch::Kind;
    auto unreadable = [&](const std::error_code& e) {
        FirstStartWatch w;
        w.kind = Kind::Unreadable;
        w.why = fmt::format("{}: {}", shown(marker), read_error_text(e));
        return w;
    };
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            if (errno == EINTR)
                continue;
            return {Kind::Unwatched,
                    {rt::ChildExit::Kind::WaitFailed, 0,
                     std::error_code(errno, std::system_category())},
                    {}};
        }
        if (info.si_pid == pid)
            return {Kind::Ended, rt::wait_child(pid), {}};
        // The time is looked at before the marker, so that the read that
        // decides comes after it: a start recorded while the limit ran out
        // is seen, not stopped.
        const bool late = limit_passed();
        const auto read = read_marker_state(marker);
        if (read.says == MarkerSays::Gone)
            return {Kind::Settled, {}, {}};
        if (read.says == MarkerSays::Unreadable)
            return unreadable(read.error);
        if (late) {
            if (read.says == MarkerSays::Recorded)
                return {Kind::Running, {}, {}};
            // The last look and the stop in the folder's turn: a start that
            // records itself takes that turn, so it has either recorded
            // itself by now or is stopped before it can.
            {
                const MarkerTurn turn(marker.parent_path());
                const auto last = read_marker_state(marker);
                if (last.says == MarkerSays::Gone)
                    return {Kind::Settled, {}, {}};
                if (last.says == MarkerSays::Unreadable)
                    return unreadable(last.error);
                if (last.says == MarkerSays::Recorded)
                    return {Kind::Running, {}, {}};
                // The whole session: an AppImage's runtime has a child of its own.
                ::kill(-pid, SIGKILL);
            }
            (void)rt::wait_child(pid);
            return {Kind::Silent, {}, {}};
        }
        ::usleep(20'000);
    }
}

namespace {

void start_again(const rt::ChildOptions& options) {
    if (auto started = rt::start_detached(options); !started)
        step_says(spdlog::level::err,
                  fmt::format("{} couldn't start: {}", options.program, started.error().message()));
}

// The new build `version` failed as `why` says: the previous build goes
// back, in the marker's turn, which the caller holds, and the version is
// noted as taken back. What is said says only what was done. True once the
// previous build is back, to be started in its place.
bool put_back_and_say(const fs::path& appimage, const std::string& version,
                      const std::string& why) {
    auto back = put_back_previous(appimage, version);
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

// put_back_and_say in the marker's turn, then the previous build started
// with the new one's arguments. The step's status: 1.
int take_back(const fs::path& appimage, const std::string& version, const std::string& why,
              const rt::ChildOptions& start) {
    bool back = false;
    {
        const MarkerTurn turn(appimage.parent_path());
        back = put_back_and_say(appimage, version, why);
    }
    if (back)
        start_again(start);
    return 1;
}

// A stop asked from outside that the build ended of before it could end in
// order (on its way in, or while its AppImage was still being opened). It
// didn't choose that end, so it says nothing of the build.
bool stopped_from_outside(const rt::ChildExit& exit) {
    return exit.kind == rt::ChildExit::Kind::Signalled &&
           (exit.code == SIGTERM || exit.code == SIGINT || exit.code == SIGHUP);
}

// What the step makes of a build that ended before its first start settled.
struct EndVerdict {
    enum class Kind {
        Kept,       // it settled as it ended
        Undecided,  // its first start ended without a verdict: left to the next
        LeftToRun,  // another start of it runs and settles it
        Unreadable, // the marker can't be read: left unchecked
        TakenBack,  // the previous build is back
        NotPutBack, // the build failed, and the previous one couldn't be put back
    };
    Kind kind = Kind::Kept;
    std::string said; // Undecided: how it ended; Unreadable: why
};

// Decides in the marker's turn, so that no start records itself between
// the read and what is done.
EndVerdict judge_end(const fs::path& appimage, const std::string& version,
                     const rt::ChildExit& exit) {
    using Kind = EndVerdict::Kind;
    const auto marker = first_start_marker(appimage);
    const MarkerTurn turn(appimage.parent_path());
    auto text = read_marker(marker);
    if (!text) {
        if (text.error() == std::errc::no_such_file_or_directory)
            return {Kind::Kept, {}};
        return {Kind::Unreadable,
                fmt::format("{}: {}", shown(marker), read_error_text(text.error()))};
    }
    const bool ended_well = exit.kind == rt::ChildExit::Kind::Exited && exit.code == 0;
    const bool stopped = stopped_from_outside(exit);
    const auto state = marker_state(*text);
    auto take = [&](const char* how) {
        return put_back_and_say(appimage, version,
                                fmt::format("{} ({})", how, rt::describe_child_exit(exit)))
                   ? EndVerdict{Kind::TakenBack, {}}
                   : EndVerdict{Kind::NotPutBack, {}};
    };
    // Ended of a stop from outside: as it would have said had it ended on it
    // in order, once.
    auto stopped_here = [&]() -> EndVerdict {
        if (const auto problem = leave_to_next_start(marker, UndecidedEnd::Stopped, version,
                                                     stop_signal_name(exit.code));
            !problem.empty())
            step_says(spdlog::level::warn, problem);
        return {Kind::Undecided, fmt::format("first start was stopped from outside ({})",
                                             stop_signal_name(exit.code))};
    };
    switch (state) {
    case MarkerState::Applied:
    case MarkerState::Other:
        if (stopped)
            return stopped_here();
        return take("ended before its start was recorded");
    case MarkerState::Started:
        // Another start recorded itself after this one handed over: that
        // start settles the update.
        if (recorded_start_runs(*text))
            return {Kind::LeftToRun, {}};
        if (stopped && marker_line(*text, 3).empty())
            return stopped_here();
        return take("ended before its first start went well");
    case MarkerState::HandedOver:
        if (ended_well)
            return {Kind::Undecided, "first start handed over to the Tarnik already running"};
        return take("ended before its first start went well");
    case MarkerState::Stopped:
        if (ended_well || stopped)
            return {Kind::Undecided, fmt::format("first start was stopped from outside ({})",
                                                 marker_line(*text, 2))};
        return take("ended before its first start went well");
    }
    return {Kind::Kept, {}};
}

} // namespace

int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     std::chrono::milliseconds start_limit) {
    const auto step = read_apply_step_arguments(args);
    if (!step.package) {
        step_says(spdlog::level::err, "the update to apply isn't named");
        return 2;
    }
    if (step.wait_pid)
        wait_for_end(static_cast<pid_t>(*step.wait_pid));
    const auto appimage = appimage_from_environment();
    if (!appimage) {
        step_says(spdlog::level::err, "there is no AppImage to update");
        return 1;
    }
    rt::ChildOptions options;
    options.program = appimage->string();
    options.args = step.restart;
    auto applied = trust ? apply_update_file(*step.package, *appimage, *trust)
                         : Result<std::string, std::string>(
                               err(std::string("the update feed's key isn't known")));
    if (!applied) {
        step_says(spdlog::level::err,
                  fmt::format("the update couldn't be applied: {}", applied.error()));
        start_again(options);
        return 1;
    }
    const std::string& version = *applied;
    // Our own child, so that its end is seen; in a session of its own, as
    // a detached start would be, since it outlives this step.
    auto watched = options;
    watched.new_session = true;
    auto pid = rt::start_child(watched);
    if (!pid && !build_cant_run(pid.error())) {
        // Nothing of the build was tried: it stays, and its next start is
        // its first.
        step_says(spdlog::level::err,
                  fmt::format("the update to {} is installed, but couldn't be started: {}; it "
                              "starts with Tarnik's next start",
                              version, pid.error().message()));
        return 1;
    }
    if (!pid)
        return take_back(*appimage, version,
                         fmt::format("can't be run ({})", pid.error().message()), options);
    using Kind = FirstStartWatch::Kind;
    const auto until = std::chrono::steady_clock::now() + start_limit;
    const auto seen = watch_first_start(*pid, first_start_marker(*appimage), [until] {
        return std::chrono::steady_clock::now() >= until;
    });
    switch (seen.kind) {
    case Kind::Settled:
        apply_log()->info("the update has started well, so it is kept version={}", version);
        return 0;
    case Kind::Running:
        apply_log()->info("the update has started; its first start settles it version={}", version);
        return 0;
    case Kind::Unwatched:
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left to run: its start can't be followed: {}",
                              version, seen.exit.error.message()));
        return 0;
    case Kind::Unreadable:
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left to run: its first-start marker can't be "
                              "read: {}",
                              version, seen.why));
        return 0;
    case Kind::Silent:
        return take_back(*appimage, version,
                         fmt::format("didn't record its start within {:g} s and was stopped",
                                     std::chrono::duration<double>(start_limit).count()),
                         options);
    case Kind::Ended:
        break;
    }
    const auto verdict = judge_end(*appimage, version, seen.exit);
    switch (verdict.kind) {
    case EndVerdict::Kind::Kept:
        apply_log()->info("the update has started well, so it is kept version={}", version);
        return 0;
    case EndVerdict::Kind::Undecided:
        apply_log()->info("the update's {}; its next start settles the update version={}",
                          verdict.said, version);
        return 0;
    case EndVerdict::Kind::LeftToRun:
        apply_log()->info("the update's first start ended, and a later start of it that runs "
                          "settles the update version={}",
                          version);
        return 0;
    case EndVerdict::Kind::Unreadable:
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left as it is: its first-start marker can't "
                              "be read: {}",
                              version, verdict.said));
        return 0;
    case EndVerdict::Kind::TakenBack:
        start_again(options);
        return 1;
    case EndVerdict::Kind::NotPutBack:
        return 1;
    }
    return 1;
}

} // namespace tarnik::app

#include "app/src/updates/apply.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/feed.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/start_image.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/src/updates/start_tree.hpp"
#include "app/src/updates/update_log.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;
using install_files::same_file;
using install_files::shown;
using install_files::sync_folder;
using install_files::sys_error;

namespace {

// A failed call on a file: its errno, kept so that a full disk can be
// told from other failures, and its text.
struct FileError {
    int code = 0;
    std::string text;
};

FileError file_error(const fs::path& p) {
    const int code = errno;
    return {code, fmt::format("{}: {}", shown(p), std::strerror(code))};
}

Result<void, FileError> write_all(int fd, const char* data, std::size_t n, const fs::path& p) {
    while (n > 0) {
        const auto w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return err(file_error(p));
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return {};
}

// Copies the open file `in` (`from` in what is said) into a new file `to`
// (0755), flushed to disk. Nothing is at `to` but a regular file of the
// program's own, which goes first; a copy that fails is removed.
Result<void, FileError> copy_flushed(int in, const std::string& from, const fs::path& to) {
    remove_own_file(to);
    rt::UniqueFd out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0755));
    if (!out)
        return err(file_error(to));
    const auto failed = [&](FileError e) -> Result<void, FileError> {
        out.reset();
        remove_own_file(to);
        return err(std::move(e));
    };
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const auto n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            return failed({code, fmt::format("{}: {}", from, std::strerror(code))});
        }
        if (n == 0)
            break;
        if (auto w = write_all(out.get(), buffer.data(), static_cast<std::size_t>(n), to); !w)
            return failed(w.error());
    }
    if (::fchmod(out.get(), 0755) != 0 || ::fsync(out.get()) != 0)
        return failed(file_error(to));
    if (::close(out.release()) != 0)
        return failed(file_error(to));
    return {};
}

InstallRefused refused(InstallRefused::Why why, std::string text, std::string version = {}) {
    return {why, std::move(text), std::move(version)};
}

// Why nothing may be installed over the AppImage now: an install whose
// first start is still to settle is there (its marker names a build that
// isn't the kept one), and installing over it would keep it, unchecked, as
// the build to go back to; or its marker can't be read, and then no one can
// tell whether the file there is the install's or one the player put back.
// None when an install may go on.
std::optional<std::string> unsettled_install(const fs::path& appimage) {
    const auto marker = first_start_marker(appimage);
    const auto read = read_marker_state(marker);
    if (read.says == MarkerSays::Gone)
        return std::nullopt;
    if (read.says == MarkerSays::Unreadable) {
        // Something that isn't a file there is said as what is in the way.
        struct stat st {};
        if (::lstat(marker.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return unreadable_marker(marker, read.error);
    }
    // The kept build is the AppImage itself: the install that wrote the
    // marker was cut off before its rename, and this one takes its place.
    if (same_file(appimage, previous_file(appimage)))
        return std::nullopt;
    return std::string("the update installed before it hasn't started well yet, and what is "
                       "installed now would take the place of the build to go back to");
}

// What stands at one of the names the install writes when it isn't the
// program's own (nothing, or a regular file it wrote): a folder, a link or
// anything else there is someone else's, which the install neither
// removes nor follows. None when the name is free for it.
std::optional<std::string> in_the_way(const fs::path& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return sys_error(name);
    }
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    const char* what = S_ISDIR(st.st_mode)   ? "a folder"
                       : S_ISLNK(st.st_mode) ? "a symbolic link"
                                             : "a special file";
    return fmt::format("{} is {}, which Tarnik didn't make, where the install writes: move it "
                       "elsewhere and start Tarnik again",
                       shown(name), what);
}

// Whether a failure is the folder's room running out.
bool out_of_room(int code) {
    return code == ENOSPC || code == EDQUOT;
}

// What a folder's file system says of its room; nothing known for one
// that says nothing of its size (a FUSE folder without statfs gives zeros).
struct FolderRoom {
    std::optional<std::uint64_t> free;
    bool no_files_left = false; // it has the bytes, but no inode to make a file with
};

FolderRoom room_in(const fs::path& folder) {
    struct statvfs v {};
    if (::statvfs(folder.c_str(), &v) != 0 || v.f_blocks == 0)
        return {};
    return {static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize, v.f_files > 0 && v.f_favail == 0};
}

// What is said of a folder without room for `need` bytes: what it has, and
// what would let the install through. A file system with the bytes but no
// file left to make, or a quota that refuses them, is said as such.
std::string no_room(const fs::path& folder, std::uint64_t need, const FolderRoom& room) {
    const auto elsewhere = "or move the AppImage to a folder with room, and start Tarnik again";
    if (room.free && *room.free < need)
        return fmt::format("there isn't room for it in {}: it needs {} free there, where {} are "
                           "free; free {} more there, {}",
                           shown(folder), format_byte_size(need), format_byte_size(*room.free),
                           format_byte_size(need - *room.free), elsewhere);
    if (room.no_files_left)
        return fmt::format("there isn't room for it in {}: its file system can't make another "
                           "file there (it has no inodes left); remove some files there, {}",
                           shown(folder), elsewhere);
    return fmt::format("there isn't room for it in {}: it needs {} free there{}, and the disk "
                       "refused it (a quota may allow less); free some space there, {}",
                       shown(folder), format_byte_size(need),
                       room.free ? fmt::format(", where {} are free", format_byte_size(*room.free))
                                 : std::string(),
                       elsewhere);
}

// A write of the install that failed, in words: its room, or its error.
InstallRefused write_failed(const fs::path& folder, std::uint64_t need, const FileError& e) {
    return refused(InstallRefused::Why::Failed,
                   out_of_room(e.code) ? no_room(folder, need, room_in(folder)) : e.text);
}

} // namespace

std::optional<std::string> install_blocked(const fs::path& appimage, std::uint64_t size) {
    for (const auto& written :
         {fresh_file(appimage), previous_file(appimage), first_start_marker(appimage)})
        if (auto why = in_the_way(written))
            return why;
    // The copy of the new build needs its size in the folder, and a file
    // to be made there; a folder that says it hasn't that much isn't written
    // to at all, and one that says nothing of its size is tried.
    if (const auto room = room_in(appimage.parent_path());
        (room.free && *room.free < size) || room.no_files_left)
        return no_room(appimage.parent_path(), size, room);
    return std::nullopt;
}

namespace {

// The install of a download whose record the feed's key vouched for, in
// the lock.
Result<std::string, InstallRefused> install_record(const DownloadFolder& downloads,
                                                   const fs::path& name, const fs::path& appimage,
                                                   const ReadyPackage& record) {
    using Why = InstallRefused::Why;
    const fs::path folder = appimage.parent_path();
    const fs::path fresh = fresh_file(appimage);
    const fs::path previous = previous_file(appimage);
    if (auto why = install_blocked(appimage, record.size))
        return err(refused(Why::Failed, *why));
    auto package = downloads.open_file(name);
    if (!package)
        return err(refused(Why::Failed, package.error()));
    if (auto copied = copy_flushed(package->get(), downloads.shown(name), fresh); !copied)
        return err(write_failed(folder, record.size, copied.error()));
    // The copy must be the checked package, byte for byte.
    if (file_sha256_hex(fresh) != record.sha256) {
        remove_own_file(fresh);
        return err(
            refused(Why::Failed, fmt::format("{} didn't copy whole", downloads.shown(name))));
    }
    // The build that runs now is the one to go back to; the lock and the
    // check above make sure that it isn't an install still to settle.
    remove_own_file(previous);
    if (::link(appimage.c_str(), previous.c_str()) != 0) {
        // Where links can't be made, a copy: the folder then needs room for
        // both builds.
        auto installed = rt::open_regular_file(appimage, rt::AtLink::Refuse);
        auto kept =
            installed ? copy_flushed(installed->get(), shown(appimage), previous)
                      : Result<void, FileError>(err(FileError{
                            installed.error().value(),
                            fmt::format("{}: {}", shown(appimage), installed.error().message())}));
        if (!kept) {
            remove_own_file(fresh);
            struct stat st {};
            const auto both =
                record.size +
                (::stat(appimage.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0);
            return err(write_failed(folder, both, kept.error()));
        }
    }
    // What this try made, should a later step of it fail.
    const auto undo = [&] {
        remove_own_file(fresh);
        remove_own_file(previous);
    };
    // The file the rename puts at the AppImage's path, which the marker
    // names: what stands there tells a later start whether the install
    // got that far, and whether the file there is still the install's.
    const auto installed = installed_file_at(fresh, record.sha256);
    // And the build kept, by its place and time: renamed back over the
    // install, by a take-back whose note couldn't be written or by the
    // player, it is still told for what it is.
    const auto kept = installed_file_at(previous, {});
    if (auto marked = write_installed_marker(appimage, record.version, installed, kept); !marked) {
        undo();
        return err(refused(Why::Failed, marked.error()));
    }
    if (::rename(fresh.c_str(), appimage.c_str()) != 0) {
        const auto text = sys_error(appimage);
        undo();
        remove_installed_marker(appimage, record.version, installed, kept);
        return err(refused(Why::Failed, text));
    }
    sync_folder(folder);
    // Who settled the install before is no word on this one. Removed only
    // once this one is in place: an install that fails removes nothing it
    // didn't write.
    remove_own_file(settled_note(appimage));
    return record.version;
}

Result<std::string, InstallRefused> install_locked(const DownloadFolder& downloads,
                                                   const fs::path& name, const fs::path& appimage,
                                                   const ApplyTrust& trust) {
    using Why = InstallRefused::Why;
    if (auto why = refuse_apply_target(appimage))
        return err(refused(Why::Failed, *why));
    const auto record = verify_ready_record(downloads, name, trust.key);
    if (!record)
        return err(refused(Why::Failed, record.error()));
    if (!is_newer_version(record->version, trust.installed_version))
        return err(refused(Why::Stale,
                           fmt::format("{} isn't newer than the installed {}", record->version,
                                       trust.installed_version),
                           record->version));
    if (const auto back = rolled_back_version(appimage);
        !newer_than_rolled_back(record->version, back))
        return err(refused(
            Why::Stale,
            fmt::format("{} isn't newer than {}, which was taken back", record->version, *back),
            record->version));
    if (auto why = unsettled_install(appimage))
        return err(refused(Why::Failed, *why, record->version));
    auto installed = install_record(downloads, name, appimage, *record);
    if (!installed)
        installed.error().version = record->version;
    return installed;
}

// Whether the process that asked for the step ended within `limit`.
bool wait_for_end(pid_t pid, std::chrono::milliseconds limit) {
    // The apply step waits for the process that asked for it; it ends in
    // moments once its event loop has stopped. One that doesn't holds the
    // update back, which the log must be able to explain. A zombie has
    // ended: whoever started it may never reap it.
    const auto until = std::chrono::steady_clock::now() + limit;
    bool said = false;
    while (process_runs(pid)) {
        if (!said) {
            updates_log()->info("the update is applied once the Tarnik that asked for it has "
                                "ended pid={}",
                                pid);
            said = true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(50'000);
    }
    return true;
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

Result<std::string, InstallRefused> apply_update_file(const fs::path& package,
                                                      const fs::path& appimage,
                                                      const ApplyTrust& trust,
                                                      FolderLocked locked) {
    auto downloads = DownloadFolder::open_existing(package.parent_path());
    if (!downloads)
        return err(refused(InstallRefused::Why::Failed, downloads.error()));
    return apply_update_file(*downloads, package.filename(), appimage, trust, locked);
}

Result<std::string, InstallRefused>
apply_update_file(const DownloadFolder& downloads, const fs::path& name, const fs::path& appimage,
                  const ApplyTrust& trust, FolderLocked locked) {
    if (locked == FolderLocked::Yes)
        return install_locked(downloads, name, appimage, trust);
    const FolderLock lock(appimage.parent_path());
    return install_locked(downloads, name, appimage, trust);
}

void drop_download(const DownloadFolder& downloads, const fs::path& name) {
    // The record first: a cut between the two leaves a package that is
    // never taken for one to install, and that the next start removes.
    downloads.remove(name.native() + ".ready");
    downloads.remove(name);
}

namespace {

// The version a download's record names, as it stands: no key vouches for
// it here.
std::optional<std::string> record_version(const DownloadFolder& downloads, const fs::path& name) {
    auto record = downloads.open_file(name.native() + ".ready");
    auto text = record ? rt::read_open_file(record->get(), 2 * feed_limit + signature_limit)
                       : Result<std::string, std::error_code>(err(std::error_code()));
    if (!text)
        return std::nullopt;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("version") || !j["version"].is_string())
        return std::nullopt;
    return j["version"].get<std::string>();
}

} // namespace

std::vector<std::string> drop_stale_downloads(const DownloadFolder& downloads,
                                              const fs::path& appimage, const ApplyTrust& trust) {
    std::vector<std::string> dropped;
    const auto back = rolled_back_version(appimage);
    const auto names = downloads.names();
    const auto has = [&](const fs::path& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& name : names) {
        // Half of a download that a cut left between the removal of its
        // record and of its package (or the other way): a download being
        // made is the running Tarnik's, and a start that looks here holds
        // the data folder, so none is under way.
        if (name.extension() == ".ready" && name.stem().extension() == ".AppImage" &&
            !has(name.stem())) {
            downloads.remove(name);
            dropped.push_back(
                fmt::format("{} (the record of a package that is gone)", downloads.shown(name)));
            continue;
        }
        if (name.extension() != ".AppImage")
            continue;
        if (!has(name.native() + ".ready")) {
            downloads.remove(name);
            dropped.push_back(fmt::format("{} (no record of its download)", downloads.shown(name)));
            continue;
        }
        // The version its record gives: a record no key vouches for only
        // ever names a file of this folder, which can't be installed either.
        const auto claimed = record_version(downloads, name);
        if (!claimed)
            continue;
        const auto& version = *claimed;
        const bool newer = is_newer_version(version, trust.installed_version);
        if (newer && newer_than_rolled_back(version, back))
            continue;
        downloads.remove(name.native() + ".ready");
        downloads.remove(name);
        dropped.push_back(
            fmt::format("{} ({} isn't newer than {})", downloads.shown(name), version,
                        newer ? fmt::format("{}, which was taken back", *back)
                              : fmt::format("the installed {}", trust.installed_version)));
    }
    return dropped;
}

std::vector<std::string> drop_downloads_of(const DownloadFolder& downloads,
                                           std::string_view version) {
    std::vector<std::string> dropped;
    for (const auto& name : downloads.names()) {
        if (name.extension() != ".AppImage" || record_version(downloads, name) != version)
            continue;
        drop_download(downloads, name);
        dropped.push_back(fmt::format("{} ({})", downloads.shown(name), version));
    }
    return dropped;
}

std::optional<fs::path> waiting_update(const fs::path& downloads, const fs::path& appimage,
                                       const ApplyTrust& trust) {
    // Installing reads the download: never through a link at the folder.
    auto folder = DownloadFolder::open_existing(downloads);
    if (!folder)
        return std::nullopt;
    return waiting_update(*folder, appimage, trust);
}

std::optional<fs::path> waiting_update(const DownloadFolder& downloads, const fs::path& appimage,
                                       const ApplyTrust& trust) {
    auto best = waiting_download(downloads, appimage, trust);
    if (!best)
        return std::nullopt;
    return std::move(best->package);
}

std::optional<ReadyPackage> waiting_download(const DownloadFolder& downloads,
                                             const std::optional<fs::path>& appimage,
                                             const ApplyTrust& trust) {
    std::optional<ReadyPackage> best;
    const auto back = appimage ? rolled_back_version(*appimage) : std::nullopt;
    for (const auto& name : downloads.names()) {
        if (name.extension() != ".AppImage")
            continue;
        // Anything but a file of the folder's own is refused here.
        auto record = verify_ready_record(downloads, name, trust.key);
        if (!record || !is_newer_version(record->version, trust.installed_version) ||
            !newer_than_rolled_back(record->version, back) ||
            (best && !is_newer_version(record->version, best->version)))
            continue;
        best = std::move(*record);
    }
    return best;
}

std::vector<std::string> apply_update_arguments(const fs::path& package, int pid,
                                                const fs::path& state_folder,
                                                const std::vector<std::string>& start,
                                                int locked_folder, const std::string& step_word) {
    std::vector<std::string> out = {std::string(apply_update_argument),
                                    package.string(),
                                    "--wait-pid",
                                    std::to_string(pid),
                                    "--state-folder",
                                    state_folder.string()};
    if (locked_folder >= 0)
        out.insert(out.end(), {"--locked-folder", std::to_string(locked_folder)});
    if (!step_word.empty())
        out.insert(out.end(), {"--step-word", step_word});
    out.push_back("--");
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == "--wait-pid") {
            ++i;
            continue;
        }
        out.push_back(start[i]);
    }
    return out;
}

Result<void, std::string> start_apply_step(const fs::path& appimage, const fs::path& package,
                                           const fs::path& state_folder, const std::string& data,
                                           const std::vector<std::string>& start,
                                           const FolderLock& lock) {
    // Without its word the step still runs, as the only one: a word that
    // can't be written (no room) stops nothing.
    auto word = give_start_token(appimage, MadeStart::ApplyStep, data);
    rt::ChildOptions options;
    options.program = appimage.string();
    options.args = apply_update_arguments(package, ::getpid(), state_folder, start, lock.fd(),
                                          word ? word->value : std::string());
    options.keep_fd = lock.fd();
    if (auto started = rt::start_detached(options); !started) {
        if (word)
            withdraw_start_token(*word);
        return err(appimage.string() + " couldn't start: " + started.error().message());
    }
    return {};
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
    auto number = [](const std::string& text) -> std::optional<int> {
        const auto n = rt::parse_unsigned<std::uint32_t>(text);
        if (!n || *n > std::uint32_t(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(*n);
    };
    for (std::size_t i = 0; i + 1 < options_end; ++i) {
        if (args[i] == apply_update_argument)
            step.package = fs::path(args[i + 1]);
        else if (args[i] == "--state-folder")
            step.state_folder = fs::path(args[i + 1]);
        else if (args[i] == "--step-word")
            step.step_word = args[i + 1];
        else if (args[i] == "--wait-pid") {
            if (auto pid = number(args[i + 1]); pid && *pid > 0)
                step.wait_pid = *pid;
        } else if (args[i] == "--locked-folder") {
            if (auto fd = number(args[i + 1]); fd && *fd > 2)
                step.locked_folder = *fd;
            else
                step.locked_folder_refused = utf8_lossy(utf8_prefix(args[i + 1], 32));
        }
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

} // namespace

FirstStartWatch watch_first_start(StartTree& build, const fs::path& marker,
                                  const std::function<bool()>& limit_passed,
                                  const std::function<bool()>& claimed_start_runs) {
    using Kind = FirstStartWatch::Kind;
    auto unreadable = [&](const std::error_code& e) {
        FirstStartWatch w;
        w.kind = Kind::Unreadable;
        w.why = fmt::format("{}: {}", shown(marker), read_error_text(e));
        return w;
    };
    for (;;) {
        const auto runs = build.runs();
        if (!runs)
            return {Kind::Unwatched, {rt::ChildExit::Kind::WaitFailed, 0, runs.error()}, {}, {}};
        if (const auto& ended = build.root_exit()) {
            // Judged as it ended, unless it ended with 0 before a start of it
            // recorded itself and something that came of it still runs: what
            // it left running, in whatever group or session, or a start that
            // claimed its word elsewhere.
            const auto read = read_marker_state(marker);
            if (!ended->success() || read.says != MarkerSays::Waiting ||
                !(*runs || (claimed_start_runs && claimed_start_runs())))
                return {Kind::Ended, *ended, {}, build.last_exit()};
        }
        // The time is looked at before the marker, so that the read that
        // decides comes after it: a start recorded while the limit ran out
        // is seen, not stopped.
        const bool late = limit_passed();
        const auto read = read_marker_state(marker);
        if (read.says == MarkerSays::Gone)
            return {Kind::Settled, {}, {}, {}};
        if (read.says == MarkerSays::Unreadable)
            return unreadable(read.error);
        if (late) {
            if (read.says == MarkerSays::Recorded)
                return {Kind::Running, {}, {}, {}};
            // The last look and the stop in the folder's lock: a start that
            // records itself takes that lock, so it has either recorded
            // itself by now or is stopped before it can.
            const FolderLock lock(marker.parent_path());
            const auto last = read_marker_state(marker);
            if (last.says == MarkerSays::Gone)
                return {Kind::Settled, {}, {}, {}};
            if (last.says == MarkerSays::Unreadable)
                return unreadable(last.error);
            if (last.says == MarkerSays::Recorded)
                return {Kind::Running, {}, {}, {}};
            // All of it: an AppImage's runtime has a child of its own, and a
            // launcher may have left the build running anywhere.
            build.kill_all();
            return {Kind::Silent, {}, {}, {}};
        }
        ::usleep(20'000);
    }
}

namespace {

// Its pid, which leads its session; -1 when it couldn't start (said).
pid_t start_again(const rt::ChildOptions& options) {
    auto started = rt::start_detached(options);
    if (!started) {
        step_says(spdlog::level::err,
                  fmt::format("{} couldn't start: {}", options.program, started.error().message()));
        return -1;
    }
    return *started;
}

// The build at the path, started as it is after an update this step didn't
// install: told so on Tarnik's word, it installs nothing, and a later start
// tries again. The step follows that start until it has claimed the word,
// wherever a launcher took it.
void start_untried(rt::ChildOptions options, const fs::path& appimage, const std::string& tried) {
    auto word = give_start_token(appimage, MadeStart::InstallTried, tried);
    if (!word) {
        step_says(spdlog::level::warn,
                  fmt::format("the build at the AppImage's path can't be told that the update "
                              "wasn't installed ({}), so it may try the install once more",
                              word.error()));
        start_again(options);
        return;
    }
    if (const auto failed = start_followed(options, *word))
        step_says(spdlog::level::err,
                  fmt::format("{} couldn't start: {}", options.program, failed->message()));
}

// take_back_in_lock in the folder's lock, then the previous build started
// with the new one's arguments. The step's status: 1.
int take_back(const fs::path& appimage, const std::string& version, const std::string& why,
              const rt::ChildOptions& start) {
    TakeBack back = TakeBack::Failed;
    {
        const FolderLock lock(appimage.parent_path());
        back = take_back_in_lock(appimage, version, why);
    }
    if (back == TakeBack::Done)
        start_again(start);
    return 1;
}

// What the step says once the marker has gone while it watched; its status:
// 1 when a start of the build took it back.
// `build`: what came of the step's start of its build, and `word` the word
// that start was given: the start that settled it is the build's when it was
// one of those processes, or of the session that claimed the word.
int say_settled(const fs::path& appimage, const std::string& version, const StartTree& build,
                const std::optional<StartToken>& word) {
    std::vector<pid_t> builds = build.seen();
    if (word)
        if (const auto claimed = start_token_session(*word))
            builds.push_back(*claimed);
    switch (settled_by(appimage, version, builds)) {
    case SettledBy::ItsBuild:
        updates_log()->info("the update has started well, so it is kept version={}", version);
        return 0;
    case SettledBy::AnotherStart:
        updates_log()->info("the update has started well in another start of it, so it is kept "
                            "version={}",
                            version);
        return 0;
    case SettledBy::Nobody:
        // A start of it took it back and says why in its own lines: one
        // that found an earlier start of it ended unsettled, or a build
        // that doesn't say it is V.
        if (rolled_back_version(appimage) == version) {
            step_says(spdlog::level::err,
                      fmt::format("the update to {} was taken back by a start of it; the previous "
                                  "version starts in its place",
                                  version));
            return 1;
        }
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left as it is: its first-start marker went "
                              "without a start of it settling it, so this step can't tell how "
                              "it started",
                              version));
        return 0;
    }
    return 0;
}

// Follows another start of the build that recorded itself (one started
// beside the step's own, which handed over to it or ended) until it ends or
// the marker goes, within `limit`. True once it has; false when it still
// runs at the limit.
bool follow_other_start(pid_t other, const fs::path& marker, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (process_runs(other) && read_marker_state(marker).says != MarkerSays::Gone) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(20'000);
    }
    return true;
}

} // namespace

int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     std::chrono::milliseconds start_limit, std::chrono::milliseconds asker_limit,
                     const StartImage& image) {
    const auto step = read_apply_step_arguments(args);
    if (!step.package) {
        step_says(spdlog::level::err, "the update to apply isn't named");
        return 2;
    }
    const auto appimage = appimage_from_environment();
    if (!appimage) {
        if (step.wait_pid)
            (void)wait_for_end(static_cast<pid_t>(*step.wait_pid), asker_limit);
        step_says(spdlog::level::err, "there is no AppImage to update");
        return 1;
    }
    // Only one step of an install goes on: a launcher at the path that ran
    // this one twice has started another with the same word. This one
    // touches nothing, the lock it shares with that one least of all.
    std::string data;
    if (step.step_word) {
        std::string refused;
        const auto claimed = claim_step_word(*appimage, *step.step_word, refused);
        if (!claimed) {
            updates_log()->info("this apply step ends, as another takes the install: {}", refused);
            return 0;
        }
        data = *claimed;
    }
    // Held from here to the rename: handed on by whoever checked the
    // download, or taken now, before the wait, so that no start that comes
    // while the one that asked for this ends can install the same download
    // beside it.
    std::optional<FolderLock> lock;
    if (step.locked_folder) {
        lock = FolderLock::adopt(*step.locked_folder, appimage->parent_path());
        if (!lock)
            step_says(spdlog::level::warn,
                      fmt::format("the lock handed to this step (descriptor {}) isn't one of the "
                                  "AppImage's folder {}, so the step takes that lock itself",
                                  *step.locked_folder, shown(appimage->parent_path())));
    } else if (step.locked_folder_refused) {
        step_says(spdlog::level::warn,
                  fmt::format("the lock handed to this step (\"{}\") isn't a descriptor it can "
                              "use, so the step takes that lock itself",
                              *step.locked_folder_refused));
    }
    if (!lock)
        lock.emplace(appimage->parent_path());
    // A Tarnik that doesn't end holds the lock here, and every start with
    // it: the step gives up in the end and leaves the download to a later
    // start, which it doesn't start itself while that Tarnik runs.
    if (step.wait_pid && !wait_for_end(static_cast<pid_t>(*step.wait_pid), asker_limit)) {
        lock->release();
        step_says(spdlog::level::warn,
                  fmt::format("the Tarnik that asked for the update (pid {}) hasn't ended within "
                              "{:g} s, so the update isn't installed now: its download waits for a "
                              "later start",
                              *step.wait_pid, std::chrono::duration<double>(asker_limit).count()));
        return 1;
    }
    rt::ChildOptions options;
    options.program = appimage->string();
    options.args = step.restart;
    if (runs_installed(*appimage, image) == RunsInstalled::No) {
        lock->release();
        updates_log()->info("the AppImage was replaced while the update waited: another start "
                            "installed an update, which starts in its place");
        start_again(options);
        return 0;
    }
    // Opened once, refusing a link at its name: the download is read, and
    // later removed, through it.
    auto downloads = DownloadFolder::open_existing(step.package->parent_path());
    const auto name = step.package->filename();
    using Applied = Result<std::string, InstallRefused>;
    auto applied =
        !trust ? Applied(
                     err(refused(InstallRefused::Why::Failed, "the update feed's key isn't known")))
        : !downloads ? Applied(err(refused(InstallRefused::Why::Failed, downloads.error())))
                     : apply_update_file(*downloads, name, *appimage, *trust, FolderLocked::Yes);
    // The word for the build this step starts is there before the lock goes:
    // a start that finds the install in the lock finds that its start is
    // under way too, and leaves the hand-on to it.
    std::optional<Result<StartToken, std::string>> word;
    if (applied)
        word = give_start_token(*appimage, MadeStart::StepBuild, data);
    lock->release();
    if (!applied) {
        // The version tried, for the line and for the start made now.
        const auto& tried = applied.error().version;
        if (applied.error().why == InstallRefused::Why::Stale && downloads) {
            // Weighed against the build installed, which is this one: the
            // download can never be installed, so it goes, and the build
            // at the path starts as it is.
            drop_download(*downloads, name);
            updates_log()->info("a download that can't be installed any more was removed: {} ({})",
                                downloads->shown(name), applied.error().text);
            start_untried(options, *appimage, tried);
            return 0;
        }
        step_says(spdlog::level::err,
                  fmt::format("the update{} couldn't be installed: {}; the installed version "
                              "starts as it is, and a later start tries again",
                              tried.empty() ? std::string() : " to " + tried,
                              applied.error().text));
        start_untried(options, *appimage, tried);
        return 1;
    }
    const std::string& version = *applied;
    bool keep_download = false;
    // Once judged, the download goes, and with it any row of stops before
    // the record: only a first such stop leaves the update to be installed
    // again.
    struct DropsDownload {
        const DownloadFolder& folder;
        const fs::path& name;
        const fs::path& appimage;
        const bool& keep;
        ~DropsDownload() {
            if (keep)
                return;
            drop_download(folder, name);
            std::error_code ec;
            fs::remove(unrecorded_stop_note(appimage), ec);
        }
    } drops{*downloads, name, *appimage, keep_download};
    // Our own child, so that its end is seen; in a session of its own, as
    // a detached start would be, since it outlives this step.
    auto watched = options;
    // Told on Tarnik's word that it is the build this step installed: where
    // whatever runs the AppImage names no file to it, it is still the start
    // to judge. The word goes with the step: a later start is an ordinary one.
    watched.environment = rt::current_environment();
    std::optional<StartToken> given;
    if (*word) {
        given = **word;
        watched.environment->push_back(given->entry());
    } else {
        step_says(spdlog::level::warn,
                  fmt::format("the update's build can't be told that this step started it ({}), "
                              "so where it can't tell which file it runs it starts the installed "
                              "file in its place",
                              word->error()));
    }
    struct Withdrawn {
        const std::optional<StartToken> word;
        ~Withdrawn() {
            if (word)
                withdraw_start_token(*word);
        }
    } withdrawn{given};
    // Whatever comes of it is followed while the step watches it, and only
    // then: the previous build it may start after a take-back is no part
    // of the build's.
    std::optional<StartTree> build(std::in_place);
    auto pid = build->start(watched);
    if (!pid && !build_cant_run(pid.error())) {
        // Nothing of the build was tried: it stays, and its next start is
        // its first.
        step_says(spdlog::level::err,
                  fmt::format("the update to {} is installed, but couldn't be started: {}; it "
                              "starts with Tarnik's next start",
                              version, pid.error().message()));
        return 1;
    }
    if (!pid) {
        build.reset();
        return take_back(*appimage, version,
                         fmt::format("can't be run ({})", pid.error().message()), options);
    }
    using Kind = FirstStartWatch::Kind;
    const auto marker = first_start_marker(*appimage);
    const auto until = std::chrono::steady_clock::now() + start_limit;
    const auto seen = watch_first_start(
        *build, marker, [until] { return std::chrono::steady_clock::now() >= until; },
        [&given] { return given && start_token_claimant_runs(*given); });
    switch (seen.kind) {
    case Kind::Settled:
        return say_settled(*appimage, version, *build, given);
    case Kind::Running:
        updates_log()->info("the update has started; its first start settles it version={}",
                            version);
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
        build.reset();
        return take_back(*appimage, version,
                         fmt::format("didn't record its start within {:g} s and was stopped",
                                     std::chrono::duration<double>(start_limit).count()),
                         options);
    case Kind::Ended:
        break;
    }
    BuildEnd end{seen.exit, *pid, seen.background};
    for (;;) {
        const auto verdict = judge_end(*appimage, version, end);
        switch (verdict.kind) {
        case EndVerdict::Kind::Kept:
            return say_settled(*appimage, version, *build, given);
        case EndVerdict::Kind::Undecided:
            updates_log()->info("the update's {}; its next start settles the update version={}",
                                verdict.said, version);
            return 0;
        case EndVerdict::Kind::LeftToRun:
            // A later start of it, which this one handed over to: followed
            // to its own end, and judged as this one would have been.
            if (!follow_other_start(verdict.other, marker, start_limit)) {
                updates_log()->info("the update's first start ended, and a later start of it "
                                    "that runs settles the update version={}",
                                    version);
                return 0;
            }
            end = BuildEnd{std::nullopt, *pid, std::nullopt};
            continue;
        case EndVerdict::Kind::Unreadable:
            step_says(spdlog::level::warn,
                      fmt::format("the update to {} is left as it is: its first-start marker "
                                  "can't be read: {}",
                                  version, verdict.said));
            return 0;
        case EndVerdict::Kind::TakenBack:
            build.reset();
            start_again(options);
            return 1;
        case EndVerdict::Kind::PutBackStopped:
            keep_download = verdict.keep_download;
            return verdict.noted ? 1 : 0;
        case EndVerdict::Kind::NotPutBack:
            return 1;
        case EndVerdict::Kind::AnotherFile:
            return 0;
        }
        return 1;
    }
}

} // namespace tarnik::app

#include "app/src/updates/apply.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/feed.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/start_record.hpp"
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
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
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
    return {why, std::move(text), std::move(version), {}};
}

// Why nothing may be installed over the AppImage now: an install whose
// first start is still to settle is there (its marker names a build that
// isn't the kept one), and installing over it would keep it, unchecked, as
// the build to go back to; or its marker can't be read, and then no one can
// tell whether the file there is the install's or one the player put back.
// None when an install may go on.
std::optional<std::string> unsettled_install(const fs::path& appimage, SaidTo to) {
    const auto marker = first_start_marker(appimage);
    const auto read = read_marker_state(marker);
    if (read.says == MarkerSays::Gone)
        return std::nullopt;
    if (read.says == MarkerSays::Unreadable) {
        // Something that isn't a file there is said as what is in the way.
        struct stat st {};
        if (::lstat(marker.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return unreadable_marker(marker, read.error, to);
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
std::optional<std::string> in_the_way(const fs::path& name, SaidTo to) {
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
                       "elsewhere{}",
                       shown(name), what,
                       to == SaidTo::Start ? " and start Tarnik again" : ", then press Try again");
}

// The other way through a folder without room for the install, as `to` is
// told it: a window's Tarnik looks again at Try again, but runs from where
// it was started.
std::string_view move_the_appimage(SaidTo to) {
    return to == SaidTo::Start ? "or move the AppImage to a folder with room, and start Tarnik "
                                 "again"
                               : "then press Try again, or move the AppImage to a folder with "
                                 "room and start Tarnik from there";
}

// A refusal said to a start, and to a window where that reads otherwise.
InstallRefused refused_both(std::string text, std::string window_text) {
    InstallRefused r = refused(InstallRefused::Why::Failed, std::move(text));
    if (window_text != r.text)
        r.window_text = std::move(window_text);
    return r;
}

// A write of the install that failed, in words: its room, or its error.
// The room is the folder's as the install left it, what it wrote gone;
// `files_left` says whether the failure left it a file to make.
InstallRefused write_failed(const fs::path& folder, std::uint64_t need, const FileError& e,
                            std::optional<bool> files_left = std::nullopt) {
    if (!out_of_room(e.code))
        return refused(InstallRefused::Why::Failed, e.text);
    auto room = room_in(folder);
    if (files_left)
        room.no_files_left = room.no_files_left || !*files_left;
    return refused_both(no_room(folder, need, room, move_the_appimage(SaidTo::Start), e.code),
                        no_room(folder, need, room, move_the_appimage(SaidTo::Window), e.code));
}

// The room a file of the install's own that is there already takes of its
// need, at most the block the need counts for it: the step's word, which its
// giver wrote after its own look and before the step's.
std::uint64_t room_taken_by(const fs::path& file, const FolderRoom& room) {
    struct stat st {};
    if (file.empty() || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_blocks) * 512,
                                   in_blocks(1, room));
}

// What would stop an install of a build of `size` bytes over `appimage`
// before its first write, said to a start and to a window; `written`: a
// file of the install's own already there (the step's word), whose room is
// part of the need. None when it may begin.
std::optional<InstallRefused> blocked_by(const fs::path& appimage, std::uint64_t size,
                                         const fs::path& written = {}) {
    for (const auto& name :
         {fresh_file(appimage), previous_file(appimage), first_start_marker(appimage)})
        if (auto why = in_the_way(name, SaidTo::Start))
            return refused_both(std::move(*why),
                                in_the_way(name, SaidTo::Window).value_or(std::string()));
    // A folder that says it hasn't that much, or no file to make, isn't
    // written to at all; one that says nothing of its size is tried.
    const auto folder = appimage.parent_path();
    const auto room = room_in(folder);
    const auto need = install_room_needed(size, room) - room_taken_by(written, room);
    if (short_of(room, need))
        return refused_both(no_room(folder, need, room, move_the_appimage(SaidTo::Start)),
                            no_room(folder, need, room, move_the_appimage(SaidTo::Window)));
    return std::nullopt;
}

} // namespace

std::uint64_t install_room_needed(std::uint64_t size, const FolderRoom& room) {
    constexpr std::uint64_t small_files = 2 + 4 + 3;
    return in_blocks(size, room) + small_files * in_blocks(1, room);
}

std::optional<std::string> install_blocked(const fs::path& appimage, std::uint64_t size,
                                           SaidTo to) {
    auto why = blocked_by(appimage, size);
    if (!why)
        return std::nullopt;
    return to == SaidTo::Start ? std::move(why->text) : why->to_window();
}

namespace {

// The install of a download whose record the feed's key vouched for, in
// the lock.
Result<std::string, InstallRefused>
install_record(const DownloadFolder& downloads, const fs::path& name, const fs::path& appimage,
               const ReadyPackage& record, FirstStartWatched watched, const fs::path& step_word) {
    using Why = InstallRefused::Why;
    const fs::path folder = appimage.parent_path();
    const fs::path fresh = fresh_file(appimage);
    const fs::path previous = previous_file(appimage);
    if (auto why = blocked_by(appimage, record.size, step_word))
        return err(std::move(*why));
    // What is left to write, the step's word written already.
    const auto room = room_in(folder);
    const auto need = install_room_needed(record.size, room) - room_taken_by(step_word, room);
    auto package = downloads.open_file(name);
    if (!package)
        return err(refused(Why::Failed, package.error()));
    if (auto copied = copy_flushed(package->get(), downloads.shown(name), fresh); !copied)
        return err(write_failed(folder, need, copied.error()));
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
            // Whether it had a file left to make, seen before the copy goes.
            const auto room = room_in(folder);
            remove_own_file(fresh);
            struct stat st {};
            const auto both = need + (::stat(appimage.c_str(), &st) == 0
                                          ? in_blocks(static_cast<std::uint64_t>(st.st_size), room)
                                          : 0);
            const bool files_left = !room.no_files_left;
            return err(write_failed(folder, both, kept.error(), files_left));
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
    // A watcher whose record can't be read watches all the same: only a cut
    // of its click can't be told from a failure of the build then.
    std::string watcher;
    if (watched == FirstStartWatched::ByThisProcess)
        if (auto own = own_start_record())
            watcher = std::move(*own);
    // The marker's write leaves the errno of the call that failed
    // (replace_file), which tells a full disk from another failure.
    errno = 0;
    if (auto marked = write_installed_marker(appimage, record.version, installed, kept, watcher);
        !marked) {
        const FileError e{errno, marked.error()};
        // Whether it had a file left to make, seen before the undo gives
        // back the files this try made.
        const bool files_left = !room_in(folder).no_files_left;
        undo();
        return err(write_failed(folder, need, e, files_left));
    }
    if (::rename(fresh.c_str(), appimage.c_str()) != 0) {
        const FileError e = file_error(appimage);
        undo();
        remove_installed_marker(appimage, record.version, installed, kept, watcher);
        return err(write_failed(folder, need, e));
    }
    sync_folder(folder);
    // Who settled the install before is no word on this one. Removed only
    // once this one is in place: an install that fails removes nothing it
    // didn't write.
    remove_own_file(settled_note(appimage));
    return record.version;
}

Result<std::string, InstallRefused>
install_locked(const DownloadFolder& downloads, const fs::path& name, const fs::path& appimage,
               const ApplyTrust& trust, FirstStartWatched watched, const fs::path& step_word) {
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
    if (auto why = unsettled_install(appimage, SaidTo::Start)) {
        auto r = refused_both(std::move(*why),
                              unsettled_install(appimage, SaidTo::Window).value_or(std::string()));
        r.version = record->version;
        return err(std::move(r));
    }
    auto installed = install_record(downloads, name, appimage, *record, watched, step_word);
    if (!installed)
        installed.error().version = record->version;
    return installed;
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
                  const ApplyTrust& trust, FolderLocked locked, FirstStartWatched watched,
                  const fs::path& step_word) {
    if (locked == FolderLocked::Yes)
        return install_locked(downloads, name, appimage, trust, watched, step_word);
    const FolderLock lock(appimage.parent_path());
    return install_locked(downloads, name, appimage, trust, watched, step_word);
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

} // namespace tarnik::app

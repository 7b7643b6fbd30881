/*
 * Copies, measures and removes folder trees, and builds on that to keep a mod's folder as a
 * backup. backup_mod_folder ties the parts together: it measures a backup that already exists, or
 * copies the mod into a hidden folder beside the mod's backups and renames that into place.
 * Failures travel upward as FsError values built by fail, and errno is read into an error code
 * before any cleanup that could overwrite it. Calls share no state but the logger.
 */
#include "mods/src/mod_copy.hpp"

#include "mods/src/installed_mods.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/last_error.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::mods {

using rt::last_error;

namespace fs = std::filesystem;

namespace {

std::shared_ptr<spdlog::logger> mod_copy_log() {
    static auto l = log::get("tarnik_mods::remove");
    return l;
}

Err<FsError> fail(const fs::path& p, std::error_code ec) {
    return err(FsError{p, ec});
}

// Closes its descriptor at the end of the scope, so the early returns of copy_file_bytes release
// both files. A negative number means there is nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies one regular file's bytes and permissions. The destination is
// never reached through a link.
FsResult<std::uint64_t> copy_file_bytes(const fs::path& from, const fs::path& to) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer; O_NOCTTY keeps a terminal from
    // becoming the process's own. The fstat below then settles what was really opened, as the
    // entry may have changed since its folder was listed.
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
    if (in.fd < 0)
        return fail(from, last_error());
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        return fail(from, last_error());
    if (!S_ISREG(st.st_mode))
        return fail(from, std::make_error_code(std::errc::invalid_argument));
    // Only the nine permission bits go over: a source of mode 04755 gives a copy of mode 0755.
    const mode_t mode = st.st_mode & 0777;
    // The mode counts only when this call creates the file. An existing file is emptied and keeps
    // its old mode until the fchmod at the end.
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode)};
    if (out.fd < 0)
        return fail(to, last_error());
    std::uint64_t copied = 0;
    bool kernel_copy = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n = 0;
        if (kernel_copy) {
            // The null offsets make the kernel use and advance both files' own positions, so the
            // loop needs no bookkeeping. One call moves at most 1 GiB: a file of 2.5 GiB takes at
            // least three calls, and one more that returns 0 and ends the loop.
            n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, std::size_t(1) << 30, 0);
            // These errors mean that the kernel or the file system can't copy this pair of files
            // directly, not that the copy is lost. Reading and writing go on from the current file
            // positions, so bytes already copied are neither repeated nor skipped. The 128 KiB
            // buffer is allocated only in this case.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                          errno == EOPNOTSUPP || errno == EPERM)) {
                kernel_copy = false;
                buffer.resize(std::size_t(1) << 17);
                continue;
            }
        } else {
            n = ::read(in.fd, buffer.data(), buffer.size());
            if (n > 0) {
                std::size_t written = 0;
                // A write may take less than it was offered. If 131072 bytes were read and 100000
                // written, the next round offers the remaining 31072 from offset 100000.
                while (written < static_cast<std::size_t>(n)) {
                    const auto w = ::write(out.fd, buffer.data() + written,
                                           static_cast<std::size_t>(n) - written);
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w < 0)
                        return fail(to, last_error());
                    written += static_cast<std::size_t>(w);
                }
            } else if (n < 0 && errno != EINTR) {
                return fail(from, last_error());
            }
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(to, last_error());
        }
        if (n == 0)
            break;
        copied += static_cast<std::uint64_t>(n);
    }
    // The creation mode went through the file-mode mask; the copy keeps the
    // source's permissions as they are.
    if (::fchmod(out.fd, mode) != 0)
        return fail(to, last_error());
    // Closed by hand because some file systems report a failed write only on close. The descriptor
    // is taken out of `out` first, so the destructor can't close the same number a second time,
    // even when this close fails.
    const int fd = std::exchange(out.fd, -1);
    if (::close(fd) != 0)
        return fail(to, last_error());
    return copied;
}

// Creates `dir` (and missing parents) and makes sure it is a folder itself,
// not a link to one, so that nothing is written through a link.
FsResult<Unit> make_folder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return fail(dir, ec);
    // create_directories accepts a link to a folder as an existing folder, so the entry itself is
    // looked at afterwards. Only the last part of the path is checked this way; links among its
    // parents are followed.
    const auto st = fs::symlink_status(dir, ec);
    if (ec)
        return fail(dir, ec);
    if (!fs::is_directory(st))
        return fail(dir, std::make_error_code(std::errc::not_a_directory));
    return Unit{};
}

} // namespace

std::string FsError::display() const {
    return fmt::format("{}: {}", utf8_lossy(path.native()), code.message());
}

// Walks the tree with its own stack instead of recursion, so deep nesting costs heap memory and
// not call stack. A folder is created at the destination before it is pushed, so its parent exists
// by the time its files are copied. The first error ends the walk.
FsResult<std::uint64_t> copy_tree_into(const fs::path& source, const fs::path& destination,
                                       const CopyTreeOptions& options) {
    if (auto made = make_folder(destination); !made)
        return err(std::move(made).error());
    std::uint64_t total = 0;
    struct Pair {
        fs::path from;
        fs::path to;
        fs::path relative;
        bool top;
    };
    std::vector<Pair> stack{{source, destination, {}, true}};
    while (!stack.empty()) {
        // The entry is moved out before pop_back destroys it. The names must not refer into the
        // stack, which the push_back below may reallocate.
        const auto [from, to, relative, top] = std::move(stack.back());
        stack.pop_back();
        std::error_code ec;
        fs::directory_iterator it(from, ec);
        if (ec)
            return fail(from, ec);
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                return fail(from, ec);
            // Looked at between entries only, so a file already being copied is finished first.
            if (options.cancel && options.cancel->load())
                return fail(it->path(), std::make_error_code(std::errc::operation_canceled));
            const auto name = it->path().filename();
            // The filter holds for the source's own entries alone: leaving out "keys" skips "Keys"
            // at the top, while "addons/keys" is still copied.
            if (top) {
                const auto text = name.native();
                bool left_out = false;
                for (const auto& l : options.leave_out)
                    left_out = left_out || iequals_ascii(text, l);
                if (left_out)
                    continue;
            }
            const auto type = own_type(*it, ec);
            if (ec)
                return fail(it->path(), ec);
            if (type == fs::file_type::regular) {
                auto bytes = copy_file_bytes(it->path(), to / name);
                if (!bytes)
                    return err(std::move(bytes).error());
                total += *bytes;
                if (options.copied)
                    options.copied(relative / name, false);
                // The total already includes this file: files of 10 and 5 bytes report (10, 10)
                // and then (15, 5). Folders report no progress.
                if (options.progress)
                    options.progress(total, *bytes);
            } else if (type == fs::file_type::directory) {
                if (auto made = make_folder(to / name); !made)
                    return err(std::move(made).error());
                if (options.copied)
                    options.copied(relative / name, true);
                stack.push_back({it->path(), to / name, relative / name, false});
            }
            // Links are neither copied nor followed; devices, pipes and
            // sockets are no part of a mod or a data folder.
        }
    }
    return total;
}

// A failure removes everything at `destination`, including what was there before the call, so pass
// a path that belongs to this copy alone. The result of the removal is dropped so that the caller
// gets the copy's own error.
FsResult<std::uint64_t> copy_tree(const fs::path& source, const fs::path& destination) {
    auto copied = copy_tree_into(source, destination);
    if (!copied)
        (void)remove_path_if_present(destination);
    return copied;
}

FsResult<Unit> remove_path_if_present(const fs::path& path) {
    std::error_code ec;
    const auto st = fs::symlink_status(path, ec);
    // A missing path may come back as an error code or merely as a not-found status; both end in
    // success.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return fail(path, ec);
    if (!fs::exists(st))
        return Unit{};
    if (fs::is_symlink(st) || fs::is_directory(st)) {
        auto removed = rt::remove_tree(fs::absolute(path, ec), {});
        if (!removed)
            return fail(path, removed.error().code);
        return Unit{};
    }
    // Only folders and links are removed here: anything else is left for
    // whoever put it there.
    if (::rmdir(path.c_str()) != 0)
        return fail(path, last_error());
    return Unit{};
}

FsResult<Unit> remove_mod_folder(const fs::path& parent, std::uint64_t workshop_id) {
    // A relative (or empty) parent would remove a folder of the working
    // folder.
    if (!parent.is_absolute())
        return fail(parent, std::make_error_code(std::errc::invalid_argument));
    return remove_path_if_present(parent / std::to_string(workshop_id));
}

namespace {

// The bytes of the regular files below the open folder `dir` (which it
// closes), never through a link: one fstatat per entry the listing doesn't
// already say is a folder or something other than a file.
FsResult<std::uint64_t> folder_size(int dir, const fs::path& where) {
    // From here the stream owns the descriptor and closedir closes it. Only when fdopendir fails
    // does it have to be closed by hand. Each level of nesting keeps one folder open while the
    // levels below are measured.
    DIR* d = ::fdopendir(dir);
    if (!d) {
        const auto ec = last_error();
        ::close(dir);
        return fail(where, ec);
    }
    std::unique_ptr<DIR, int (*)(DIR*)> owned(d, &::closedir);
    std::uint64_t total = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must be cleared before each call.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno != 0)
                return fail(where, last_error());
            return total;
        }
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        bool folder = e->d_type == DT_DIR;
        if (!folder) {
            // DT_UNKNOWN comes from file systems that don't give the type in the listing; the
            // fstatat below then decides, and may still find a folder.
            if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)
                continue; // a link, or anything else, counts 0
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(where / name, last_error());
            if (S_ISREG(st.st_mode))
                total += static_cast<std::uint64_t>(st.st_size);
            folder = S_ISDIR(st.st_mode);
        }
        if (folder) {
            const int sub =
                ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                return fail(where / name, last_error());
            auto below = folder_size(sub, where / name);
            if (!below)
                return below;
            total += *below;
        }
    }
}

} // namespace

FsResult<std::uint64_t> disk_size(const fs::path& path) {
    return disk_size_at(AT_FDCWD, path.c_str(), path);
}

// Decides by the entry itself: a file gives its length at once, a folder is opened and handed to
// folder_size, which then owns the descriptor. `path` serves only for error texts.
FsResult<std::uint64_t> disk_size_at(int parent, const char* name, const fs::path& path) {
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(path, last_error());
    if (S_ISREG(st.st_mode))
        return static_cast<std::uint64_t>(st.st_size);
    if (!S_ISDIR(st.st_mode))
        return std::uint64_t(0); // a link, or anything else, counts 0
    const int dir = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return fail(path, last_error());
    return folder_size(dir, path);
}

// The hash is padded with zeros: id 42 and hash 0xAB give <root>/42/000000AB.
fs::path backup_folder_path(const fs::path& root, std::uint64_t workshop_id, std::uint32_t hash) {
    return root / std::to_string(workshop_id) / fmt::format("{:08X}", hash);
}

FsResult<BackupFolder> backup_mod_folder(const fs::path& root, std::uint64_t workshop_id,
                                         std::uint32_t hash, const fs::path& mod_folder) {
    if (!root.is_absolute())
        return fail(root, std::make_error_code(std::errc::invalid_argument));
    const auto target = backup_folder_path(root, workshop_id, hash);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        auto size = disk_size(target);
        if (!size)
            return err(std::move(size).error());
        return BackupFolder{target, *size};
    }

    // The copy goes beside the mod's backups first; only a whole copy
    // replaces them, so a failure keeps the version kept before.
    const auto mod_dir = root / std::to_string(workshop_id);
    // Lying in the same root, it can be renamed into place instead of copied again. A folder left
    // by an interrupted run is cleared first, or its contents would become part of the new backup.
    const auto incoming = root / fmt::format(".{}.incoming", workshop_id);
    if (auto cleared = remove_path_if_present(incoming); !cleared)
        return err(std::move(cleared).error());
    auto copied = copy_tree(mod_folder, incoming / target.filename());
    // copy_tree removes only the hash folder it was given, so the incoming folder around it is
    // removed here.
    if (!copied) {
        (void)remove_path_if_present(incoming);
        return err(std::move(copied).error());
    }
    // Used once the new backup is in place: a failed removal then leaves only unneeded files
    // behind, so it is logged and the backup still counts as made.
    const auto drop_incoming = [&] {
        if (auto r = remove_path_if_present(incoming); !r)
            mod_copy_log()->warn("a replaced backup couldn't be removed: {} id={}",
                                 r.error().display(), workshop_id);
    };
    const auto st = fs::symlink_status(mod_dir, ec);
    if (!ec && fs::exists(st)) {
        // One atomic exchange where the file system offers it; the old
        // backups then lie in the incoming folder and go with it.
        if (::renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, mod_dir.c_str(), RENAME_EXCHANGE) ==
            0) {
            drop_incoming();
            return BackupFolder{target, *copied};
        }
        // These two errors mean the exchange isn't offered here, and two plain renames do the work
        // instead. Any other error is a real failure.
        if (errno != EINVAL && errno != ENOSYS) {
            const auto e = last_error();
            (void)remove_path_if_present(incoming);
            return fail(mod_dir, e);
        }
        // The old backups wait under this name until the new ones are in place, so they can be
        // renamed back if the second rename fails.
        const auto previous = root / fmt::format(".{}.previous", workshop_id);
        (void)remove_path_if_present(previous);
        if (::rename(mod_dir.c_str(), previous.c_str()) != 0) {
            const auto e = last_error();
            (void)remove_path_if_present(incoming);
            return fail(mod_dir, e);
        }
        if (::rename(incoming.c_str(), mod_dir.c_str()) != 0) {
            const auto e = last_error();
            (void)::rename(previous.c_str(), mod_dir.c_str());
            (void)remove_path_if_present(incoming);
            return fail(mod_dir, e);
        }
        if (auto r = remove_path_if_present(previous); !r)
            mod_copy_log()->warn("a replaced backup couldn't be removed: {} id={}",
                                 r.error().display(), workshop_id);
        return BackupFolder{target, *copied};
    }
    // The mod has no backups yet, so there is nothing to exchange or to keep.
    if (::rename(incoming.c_str(), mod_dir.c_str()) != 0) {
        const auto e = last_error();
        (void)remove_path_if_present(incoming);
        return fail(mod_dir, e);
    }
    return BackupFolder{target, *copied};
}

} // namespace tarnik::mods

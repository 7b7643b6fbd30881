/*
 * Does file work inside one folder through a descriptor held open on it. Both ways in end at
 * open_folder_itself, whose descriptor the object then owns; the methods that take a name check it
 * with plain_name and pass it to the *at calls relative to that descriptor. The stored path serves
 * here only to word messages. Failures come back as text, except in remove and names, which keep
 * quiet about them. replace is built from create, a write loop and a rename.
 */
#include "app/src/updates/download_folder.hpp"

#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

Result<rt::UniqueFd, std::string> open_folder_itself(const fs::path& folder) {
    const auto shown = utf8_lossy(folder.native());
    rt::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd)
        return fd;
    // The lstat calls below may overwrite errno, so the open's own error is kept for the last
    // message. They only choose the wording: the open has already refused.
    const int open_errno = errno;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return err(fmt::format(
            "the update folder {} is a link: updates aren't downloaded through it", shown));
    if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return err(fmt::format("the update folder {} isn't a folder", shown));
    return err(fmt::format("{}: {}", shown, std::strerror(open_errno)));
}

// Only a plain name stays in the folder: one with a separator, or a dot
// name that leads out of it, is refused before anything is done.
bool plain_name(const fs::path& name) {
    // "a/b" and ".." fail here, while "..part" passes, since only the exact dot names lead
    // elsewhere.
    const auto& n = name.native();
    return !n.empty() && n.find('/') == std::string::npos && n != "." && n != "..";
}

std::string not_plain(const fs::path& name) {
    return fmt::format("{} isn't a name of the update folder", utf8_lossy(name.native()));
}

} // namespace

Result<DownloadFolder, std::string> DownloadFolder::open(const fs::path& folder) {
    // The cache folder above it may well be a link of the user's (to
    // another disk): only the download folder is Tarnik's own.
    std::error_code ec;
    if (folder.has_parent_path())
        fs::create_directories(folder.parent_path(), ec);
    if (ec)
        return err(fmt::format("{}: {}", utf8_lossy(folder.parent_path().native()), ec.message()));
    // EEXIST is accepted whatever stands at the name, even a link; open_existing then turns away
    // what isn't a folder. A folder already there keeps its mode.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return err(fmt::format("{}: {}", utf8_lossy(folder.native()), std::strerror(errno)));
    return open_existing(folder);
}

Result<DownloadFolder, std::string> DownloadFolder::open_existing(const fs::path& folder) {
    auto fd = open_folder_itself(folder);
    if (!fd)
        return err(fd.error());
    return DownloadFolder(std::move(*fd), folder);
}

std::string DownloadFolder::shown(const fs::path& name) const {
    return utf8_lossy((path_ / name).native());
}

Result<rt::UniqueFd, std::string> DownloadFolder::create(const fs::path& name,
                                                         unsigned mode) const {
    if (!plain_name(name))
        return err(not_plain(name));
    (void)::unlinkat(fd(), name.c_str(), 0);
    // O_EXCL makes this fail if the unlink left something at the name, such as a folder, or if
    // something new appeared there since.
    rt::UniqueFd file(::openat(fd(), name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                               static_cast<mode_t>(mode)));
    if (!file)
        return err(fmt::format("{}: {}", shown(name), std::strerror(errno)));
    return file;
}

Result<rt::UniqueFd, std::string> DownloadFolder::open_file(const fs::path& name) const {
    if (!plain_name(name))
        return err(not_plain(name));
    // Never waits on a FIFO put at the name.
    rt::UniqueFd file(::openat(fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file)
        return err(fmt::format("{}: {}", shown(name), std::strerror(errno)));
    // The check is made on the opened descriptor, so it holds for the very file the caller will
    // read, whatever happens to the name.
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return err(fmt::format("{}: {}", shown(name), std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return err(fmt::format("{} isn't a file", shown(name)));
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0)
        (void)::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

// A name that isn't plain is ignored without a word.
void DownloadFolder::remove(const fs::path& name) const {
    if (plain_name(name))
        (void)::unlinkat(fd(), name.c_str(), 0);
}

Result<void, std::string> DownloadFolder::rename(const fs::path& from, const fs::path& to) const {
    if (!plain_name(from))
        return err(not_plain(from));
    if (!plain_name(to))
        return err(not_plain(to));
    // A file already at `to` is replaced in one step.
    if (::renameat(fd(), from.c_str(), fd(), to.c_str()) != 0)
        return err(fmt::format("{}: {}", shown(to), std::strerror(errno)));
    return {};
}

Result<void, std::string> DownloadFolder::replace(const fs::path& name, std::string_view contents,
                                                  unsigned mode) const {
    if (!plain_name(name))
        return err(not_plain(name));
    // Keeps calls in one process apart, as the pid does for processes: in process 812 the third
    // call, for "state", writes ".state.812.2".
    static std::atomic<unsigned> count{0};
    const fs::path temporary =
        fmt::format(".{}.{}.{}", name.native(), ::getpid(), count.fetch_add(1));
    // Takes the error by value, because remove may change errno before the text is made.
    auto fail = [&](int e) -> Result<void, std::string> {
        remove(temporary);
        return err(fmt::format("writing {}: {}", shown(name), std::strerror(e)));
    };
    auto file = create(temporary, mode);
    if (!file)
        return err(file.error());
    // A write may take only part: 4 of 10 bytes leaves 6 for the next round. Empty contents skip
    // the loop and give an empty file.
    while (!contents.empty()) {
        const auto n = ::write(file->get(), contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    // Flushed before the rename, so the name never points at contents not yet written out. release
    // gives up ownership, so the descriptor isn't closed twice; if fsync fails, `file` still
    // closes it.
    if (::fsync(file->get()) != 0 || ::close(file->release()) != 0)
        return fail(errno);
    if (::renameat(fd(), temporary.c_str(), fd(), name.c_str()) != 0)
        return fail(errno);
    return {};
}

std::vector<fs::path> DownloadFolder::names() const {
    std::vector<fs::path> out;
    // A descriptor of its own for the listing, which closes it.
    const int listed = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that can't be listed looks the same to the caller as an empty one.
    if (listed < 0)
        return out;
    DIR* dir = ::fdopendir(listed);
    // closedir would have closed the descriptor, but without a DIR it must be closed by hand.
    if (!dir) {
        ::close(listed);
        return out;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            out.emplace_back(std::string(n));
    }
    ::closedir(dir);
    return out;
}

} // namespace tarnik::app

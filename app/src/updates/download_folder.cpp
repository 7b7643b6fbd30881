#include "app/src/updates/download_folder.hpp"

#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

Result<rt::UniqueFd, std::string> open_download_folder(const fs::path& folder) {
    const auto shown = utf8_lossy(folder.native());
    // The cache folder above it may well be a link of the user's (to
    // another disk): only the download folder is Tarnik's own.
    std::error_code ec;
    if (folder.has_parent_path())
        fs::create_directories(folder.parent_path(), ec);
    if (ec)
        return err(fmt::format("{}: {}", utf8_lossy(folder.parent_path().native()), ec.message()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return err(fmt::format("{}: {}", shown, std::strerror(errno)));
    rt::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd)
        return fd;
    const int open_errno = errno;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return err(fmt::format(
            "the update folder {} is a link: updates aren't downloaded through it", shown));
    if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return err(fmt::format("the update folder {} isn't a folder", shown));
    return err(fmt::format("{}: {}", shown, std::strerror(open_errno)));
}

bool is_plain_download_folder(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace tarnik::app

#pragma once
// The small file facts that the install, the marker and the take-back
// share: how a path and a failed call are said, and two checks of the
// AppImage's folder.

#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app::install_files {

inline std::string shown(const std::filesystem::path& p) {
    return utf8_lossy(p.native());
}

// "<path>: <errno's text>".
inline std::string sys_error(const std::filesystem::path& p) {
    return fmt::format("{}: {}", shown(p), std::strerror(errno));
}

// A rename in `folder` made to last.
inline void sync_folder(const std::filesystem::path& folder) {
    rt::UniqueFd d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d)
        (void)::fsync(d.get());
}

// Whether the two names are one regular file (a link of the other).
inline bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {
    }, sb{};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && S_ISREG(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace tarnik::app::install_files

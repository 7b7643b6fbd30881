/*
 * Writes new contents to a temporary file and puts it in the target's place as the last step.
 * replace_file only supplies a write loop over its contents; replace_file_with does the rest for
 * it and for other writers. A failure before or at the rename leaves the old file untouched and
 * removes the temporary one.
 */
#include "app/src/files/file_write.hpp"

#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarnik::app {

Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view contents,
                                       unsigned mode) {
    auto write = [&](int fd) -> Result<void, std::string> {
        std::string_view left = contents;
        while (!left.empty()) {
            auto n = ::write(fd, left.data(), left.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int e = errno;
                auto failed = fmt::format("writing {}: {}", path.string(), std::strerror(e));
                errno = e;
                return err(std::move(failed));
            }
            // write may take fewer bytes than it was offered: if 4 of 10 are taken, the next round
            // offers the remaining 6.
            left.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    };
    return replace_file_with(path, write, mode);
}

Result<void, std::string> replace_file_with(const std::filesystem::path& path,
                                            const FileWriter& write, unsigned mode) {
    // The errno that failed is left for the caller, after the text and the
    // cleanup that could change it.
    auto fail = [&](int e) {
        auto failed = Result<void, std::string>(
            err(fmt::format("writing {}: {}", path.string(), std::strerror(e))));
        errno = e;
        return failed;
    };
    // mkostemp puts the real name into `tmp` itself, in place of the X's, so the later unlink and
    // rename use it. Being in the same folder keeps the rename within one file system.
    std::string tmp = path.string() + ".XXXXXX";
    rt::UniqueFd fd(::mkostemp(tmp.data(), O_CLOEXEC));
    if (!fd)
        return fail(errno);
    auto cleanup = [&] {
        const int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
    };
    // mkostemp makes the file 0600; most of these files are for the desktop
    // to read.
    ::fchmod(fd.get(), static_cast<mode_t>(mode));
    if (auto written = write(fd.get()); !written) {
        cleanup();
        return written;
    }
    // The data is synced before the rename, so that a crash can't leave the final name on contents
    // that never reached the disk. release() hands the descriptor to close, which keeps `fd` from
    // closing it a second time.
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        int e = errno;
        cleanup();
        return fail(e);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        cleanup();
        return fail(e);
    }
    return {};
}

} // namespace tarnik::app

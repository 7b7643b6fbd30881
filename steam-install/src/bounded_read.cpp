#include "steam-install/src/bounded_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarnik::steam_install {

Result<std::string, std::error_code> read_bounded(const std::filesystem::path& p,
                                                  std::size_t limit) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return err(std::error_code(errno, std::system_category()));
    // Room for one byte past the bound tells an oversized file from a full one.
    std::string out(std::min<std::size_t>(limit + 1, 4096), '\0');
    std::size_t have = 0;
    std::error_code failure;
    for (;;) {
        if (have == out.size())
            out.resize(std::min(out.size() * 2, limit + 1));
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = std::error_code(errno, std::system_category());
            break;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
        if (have > limit) {
            failure = std::make_error_code(std::errc::file_too_large);
            break;
        }
    }
    ::close(fd);
    if (failure)
        return err(failure);
    out.resize(have);
    return out;
}

std::optional<std::string> read_bounded_or_none(const std::filesystem::path& p, std::size_t limit) {
    auto r = read_bounded(p, limit);
    if (!r)
        return std::nullopt;
    return std::move(*r);
}

} // namespace tarnik::steam_install

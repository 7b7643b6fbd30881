/*
 * Opens a path for reading and reads it into a string under a size bound, with failures returned
 * as error codes. A path goes through open_regular_file, which checks the type on the descriptor
 * it has just opened, and then through read_open_file, which reads from the descriptor's current
 * position. The UniqueFd owns the descriptor, so every early return after the open closes it.
 */
#include "rt/src/regular_file.hpp"
#include "rt/src/last_error.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarnik::rt {

namespace {

class FileErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "tarnik file"; }
    std::string message(int) const override { return "it isn't a regular file"; }
};

} // namespace

std::error_code not_a_regular_file() {
    static const FileErrors category;
    // The value is 1 because an error_code of zero tests as no error. The category is static since
    // error_code keeps a pointer to it and compares categories by address.
    return {1, category};
}

Result<UniqueFd, std::error_code> open_regular_file(const std::filesystem::path& path,
                                                    AtLink links) {
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == AtLink::Refuse)
        flags |= O_NOFOLLOW;
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd)
        return err(last_error());
    struct stat st {};
    // Asking the descriptor rather than the path means that a file swapped in under the same name
    // after the open can't change the answer.
    if (::fstat(fd.get(), &st) != 0)
        return err(last_error());
    if (S_ISDIR(st.st_mode))
        return err(std::error_code(EISDIR, std::system_category()));
    if (!S_ISREG(st.st_mode))
        return err(not_a_regular_file());
    return fd;
}

Result<std::string, std::error_code> read_open_file(int fd, std::size_t limit) {
    // The size is only a hint for the first buffer and an early refusal, so a failed fstat is
    // ignored and the loop below finds the real length.
    struct stat st {};
    std::size_t expected = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        expected = static_cast<std::size_t>(st.st_size);
    if (expected > limit)
        return err(std::make_error_code(std::errc::file_too_large));
    // One byte past the bound tells a file that is too long from a full one.
    std::string out(std::min(limit, std::max<std::size_t>(expected, 4096)) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > limit)
                return err(std::make_error_code(std::errc::file_too_large));
            // With a limit of 10000 and no known size, the buffer grows from 4097 to 8194 to 10001
            // bytes; filling the last one proves the file too long.
            out.resize(std::min(out.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return err(last_error());
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    if (have > limit)
        return err(std::make_error_code(std::errc::file_too_large));
    out.resize(have);
    return out;
}

Result<std::string, std::error_code> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t limit, AtLink links) {
    auto fd = open_regular_file(path, links);
    if (!fd)
        return err(fd.error());
    return read_open_file(fd->get(), limit);
}

} // namespace tarnik::rt

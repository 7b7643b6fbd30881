#include "app/src/files/chosen_file.hpp"

#include "rt/src/regular_file.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnik::app {

Result<std::string, std::string> read_chosen_file(const std::filesystem::path& file,
                                                  std::uint64_t max_bytes,
                                                  std::chrono::milliseconds time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    // A link is not followed, and the open doesn't wait: a FIFO or a device
    // in the file's place (even one swapped in after the user chose it)
    // would otherwise hold this thread until something writes to it.
    auto opened = rt::open_regular_file(file, rt::AtLink::Refuse);
    if (!opened) {
        const auto e = opened.error();
        if (e == std::errc::too_many_symbolic_link_levels)
            return err(std::string("the file is a link"));
        if (e == rt::not_a_regular_file() || e == std::errc::is_a_directory)
            return err(std::string("it isn't a regular file"));
        return err(e.message());
    }
    const rt::UniqueFd fd = std::move(*opened);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return err(std::string(std::strerror(errno)));
    // A larger file is refused before it is read.
    const auto too_large = fmt::format("the file is larger than {} MiB", max_bytes / (1024 * 1024));
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
        return err(too_large);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return err(
                fmt::format("the file couldn't be read to its end: {}", std::strerror(errno)));
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > max_bytes)
            return err(too_large);
        if (std::chrono::steady_clock::now() > deadline)
            return err(std::string("the file took too long to read"));
    }
    return bytes;
}

} // namespace tarnik::app

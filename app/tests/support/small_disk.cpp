/*
 * Mounts a size-limited tmpfs, measures and fills it through statvfs, and detaches it again in the
 * destructor. A mount that fails throws nothing but leaves its reason in `why_not`; that string
 * being empty is also how the destructor knows there is a mount to take down.
 */
#include "app/tests/support/small_disk.hpp"

#include "rt/src/unique_fd.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tarnik::app::test {

namespace fs = std::filesystem;

namespace {

std::uint64_t small_disk_block(const fs::path& root) {
    struct statvfs v {};
    if (::statvfs(root.c_str(), &v) != 0)
        return 4096;
    // statvfs counts free blocks in units of f_frsize; f_bsize stands in only where that is
    // reported as zero.
    return v.f_frsize ? v.f_frsize : v.f_bsize;
}

} // namespace

SmallDisk::SmallDisk(const std::string& options) {
    fs::create_directories(root);
    if (::mount("tmpfs", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        why_not = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // Runs before the member `t` is destroyed, so the temporary folder is removed with nothing
    // mounted in it. MNT_DETACH succeeds even while a file on the disk is still open.
    if (why_not.empty())
        (void)::umount2(root.c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::free() const {
    struct statvfs v {};
    if (::statvfs(root.c_str(), &v) != 0)
        return 0;
    return static_cast<std::uint64_t>(v.f_bavail) * (v.f_frsize ? v.f_frsize : v.f_bsize);
}

void SmallDisk::fill_leaving(std::uint64_t left) {
    rt::UniqueFd fd(
        ::open((root / "someone else's").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    const std::string block(small_disk_block(root), 'f');
    // Stops before a block would go below `left`: with 4096-byte blocks, 16384 free and `left`
    // 8192, two blocks are written and the third is refused.
    while (fd && free() >= left + block.size())
        if (::write(fd.get(), block.data(), block.size()) <= 0)
            break;
}

} // namespace tarnik::app::test

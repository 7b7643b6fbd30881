// Backs up a mod folder under a file-size limit, so that the copy fails
// midway the way a full disk makes it fail:
//   tarnik_mods_copy_probe <limit bytes> <backups root> <id> <hash> <mod folder>
// Exit status 0 when the backup was made, 3 when it failed (the error on
// standard error), 2 for bad arguments.

#include "mods/src/mod_copy.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 6)
        return 2;
    const rlimit limit{std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[1], nullptr, 10)};
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    auto r = tarnik::mods::backup_mod_folder(
        argv[2], std::strtoull(argv[3], nullptr, 10),
        static_cast<std::uint32_t>(std::stoul(argv[4], nullptr, 16)), argv[5]);
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error().display().c_str());
        return 3;
    }
    return 0;
}

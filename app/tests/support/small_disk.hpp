#pragma once
// A small disk of a test's own: a tmpfs of `options` ("size=1m",
// "nr_inodes=8") mounted at a folder of the test's temporary folder, and
// unmounted as it goes. Where this process may mount none (it isn't root),
// `why_not` says why, and a test that needs one is skipped.

#include "app/tests/test_support.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnik::app::test {

struct SmallDisk {
    TempDir t;
    std::filesystem::path root = t / "disk";
    std::string why_not;

    explicit SmallDisk(const std::string& options);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // The bytes this user may still write there.
    std::uint64_t free() const;
    // Someone else's file there, which leaves `left` bytes free, give or
    // take a block.
    void fill_leaving(std::uint64_t left);
};

} // namespace tarnik::app::test

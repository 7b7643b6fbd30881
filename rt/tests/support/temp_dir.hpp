#pragma once
// A fresh folder of a test's own under the system's temporary folder,
// removed with everything in it when the test ends.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tarnik::rt::testing {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        for (;;) {
            path_ =
                std::filesystem::temp_directory_path() / ("tarnik-test-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

} // namespace tarnik::rt::testing

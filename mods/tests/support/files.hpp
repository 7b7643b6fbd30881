#pragma once
// Temporary folders and small file builders for the mods tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tarnik::mods::testing {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("tarnik-mods-test-" + std::to_string(rd()));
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

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of `size` bytes that takes no space: a hole, then `tail` at its end.
inline void write_sparse(const std::filesystem::path& p, std::uintmax_t size,
                         const std::string& tail = {}) {
    std::filesystem::create_directories(p.parent_path());
    { std::ofstream out(p, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(p, size - tail.size());
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out << tail;
}

} // namespace tarnik::mods::testing

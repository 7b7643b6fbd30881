#pragma once
// Temporary folders and small file builders for the mods tests.

#include "rt/tests/support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tarnik::mods::testing {

using TempDir = rt::testing::TempDir;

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

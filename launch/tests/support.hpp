#pragma once
// Helpers for the launch tests: folders and files, a fake process folder,
// environment changes that undo themselves, and running coroutines.

#include "db/tests/log_capture.hpp"
#include "db/tests/support.hpp"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::launch::test {

using db::test::LogCapture;
using db::test::run;
using db::test::TempDir;

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets a file's modification time to whole seconds since the epoch.
inline void set_mtime(const std::filesystem::path& path, long seconds) {
    timeval tv[2] = {{seconds, 0}, {seconds, 0}};
    ::lutimes(path.c_str(), tv);
}

// An entry of a fake process folder, as /proc shows a process.
inline void add_fake_process(const std::filesystem::path& proc, std::uint32_t pid,
                             const std::string& comm, const std::string& cmdline) {
    auto dir = proc / std::to_string(pid);
    write_file(dir / "comm", comm);
    write_file(dir / "cmdline", cmdline);
}

// Sets (or with none unsets) a variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace tarnik::launch::test

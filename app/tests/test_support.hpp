/*
 * Gives tests folders and environment variables that destructors undo, and reads and writes whole
 * files. Each TempDir adds its path to one process-wide list under a mutex, and take_made_folders
 * empties that list. A path stays listed after its folder is removed, so a later check can still
 * look for it.
 */
#pragma once
// Shared helpers of the app tests: temporary folders and environment
// variables restored on scope exit.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app::test {

// The folders TempDirs made since the last take, for the check that no
// process a test caused outlives it (support/leftover_processes.hpp).
struct MadeFolders {
    std::mutex lock;
    std::vector<std::string> paths;
};
inline MadeFolders& made_folders() {
    // A static local of an inline function is one object for the whole program, so every test file
    // shares this list.
    static MadeFolders folders;
    return folders;
}
inline std::vector<std::string> take_made_folders() {
    auto& f = made_folders();
    std::lock_guard lk(f.lock);
    // Leaves an empty list behind, so each path is handed out once.
    return std::exchange(f.paths, {});
}

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("tarnik-app-test-" + std::to_string(rd()));
            // Returns false when the folder already exists, and another number is drawn; any other
            // failure throws instead of looping.
            if (std::filesystem::create_directory(path_))
                break;
        }
        auto& made = made_folders();
        std::lock_guard lk(made.lock);
        made.paths.push_back(path_.string());
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken away its folder's permissions, and without the owner's remove_all
        // couldn't empty it. Errors go to `ec`, since a destructor mustn't throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

// The environment belongs to the whole process, so nested changes of one name must end in reverse
// order, and no other thread should be reading it meanwhile.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because setenv may invalidate getenv's pointer. A variable that was
        // unset leaves `old_` empty and is unset again, not set to "".
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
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

// A file that can't be opened reads as an empty string, just like an empty one.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace tarnik::app::test

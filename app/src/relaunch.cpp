/*
 * Starts a second copy of the running program with the arguments saved by set_start_arguments,
 * which must be called beforehand for them to be passed on. The current process keeps running; its
 * id goes along as `--wait-pid`.
 */
#include "app/src/relaunch.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace tarnik::app {

namespace {
std::mutex g_mutex;
std::vector<std::string> g_args;
} // namespace

void set_start_arguments(std::vector<std::string> args) {
    std::lock_guard lock(g_mutex);
    g_args = std::move(args);
}

// With pid 42, `--x --wait-pid 7` becomes `--x --wait-pid 42`, so repeated relaunches don't pile
// up old ids.
std::vector<std::string> relaunch_arguments(const std::vector<std::string>& args, pid_t pid) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--wait-pid") {
            ++i; // its value goes too
            continue;
        }
        out.push_back(args[i]);
    }
    out.emplace_back("--wait-pid");
    out.push_back(std::to_string(pid));
    return out;
}

Result<void, std::string> relaunch_self() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return err("this program's path isn't known: " + ec.message());
    std::vector<std::string> args;
    {
        std::lock_guard lock(g_mutex);
        args = relaunch_arguments(g_args, getpid());
    }
    args.insert(args.begin(), exe.string());
    std::vector<char*> argv;
    // These pointers lead into `args`, which mustn't change from here on.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int rc = posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself, so `rc` and not errno is turned into text.
    if (rc != 0)
        return err(exe.string() + " couldn't start: " + std::strerror(rc));
    return {};
}

} // namespace tarnik::app

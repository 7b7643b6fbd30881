/*
 * Keeps the start's arguments in a global behind a mutex and builds from them the command line of
 * a successor process. relaunch_self finds the program, rewrites a copy of the kept arguments and
 * starts the child, so the kept list itself stays as it was. set_start_arguments has to run first,
 * or the child gets only the wait argument and its pid.
 */
#include "app/src/process/relaunch.hpp"

#include "rt/src/child_process.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace tarnik::app {

namespace {
std::mutex g_mutex;
std::vector<std::string> g_args;
} // namespace

void set_start_arguments(std::vector<std::string> args) {
    std::lock_guard lock(g_mutex);
    g_args = std::move(args);
}

std::vector<std::string> start_arguments() {
    std::lock_guard lock(g_mutex);
    return g_args;
}

std::vector<std::string> relaunch_arguments(const std::vector<std::string>& args, pid_t pid) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Dropping the old pair keeps repeated restarts from piling up waits: "--wait-pid 10 --x"
        // with pid 20 becomes "--x --wait-pid 20".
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

std::vector<std::string> with_data_folder(std::vector<std::string> args,
                                          const std::filesystem::path& data) {
    // Stopping one short of the end leaves a last "--data" without a value alone, and i + 1 can't
    // wrap on an empty list as size() - 1 would.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--data")
            args[i + 1] = data.string();
    return args;
}

Result<std::filesystem::path, std::string> own_program() {
    std::error_code ec;
    // A relative path, or one that isn't a regular file, falls through to the executable's own
    // link.
    if (const char* image = std::getenv("APPIMAGE"); image && *image) {
        const std::filesystem::path p(image);
        if (p.is_absolute() && std::filesystem::is_regular_file(p, ec))
            return p;
    }
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return err("this program's path isn't known: " + ec.message());
    return exe;
}

Result<void, std::string> relaunch_self(std::optional<std::filesystem::path> data) {
    auto program = own_program();
    if (!program)
        return err(program.error());
    const auto exe = *program;
    std::vector<std::string> args;
    {
        std::lock_guard lock(g_mutex);
        args = relaunch_arguments(data ? with_data_folder(g_args, *data) : g_args, getpid());
    }
    rt::ChildOptions options;
    options.program = exe.string();
    options.args = std::move(args);
    if (auto started = rt::start_child(options); !started)
        return err(exe.string() + " couldn't start: " + started.error().message());
    return {};
}

} // namespace tarnik::app

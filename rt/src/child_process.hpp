#pragma once
// Starting other programs: always with an argument list (never through a
// shell), and with what each caller needs of the child's environment,
// standard streams, inherited descriptors and signal handling.

#include "rt/src/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tarnik::rt {

// What one of the child's standard streams is.
struct ChildStream {
    enum class Kind { Inherit, Null, Fd };
    Kind kind = Kind::Inherit;
    int fd = -1; // Fd: this process's descriptor the stream is made from

    static ChildStream inherit() { return {}; }
    static ChildStream null() { return {Kind::Null, -1}; }
    static ChildStream from(int fd) { return {Kind::Fd, fd}; }
};

struct ChildOptions {
    // A name with a slash is taken as it is; one without is looked up in
    // PATH (of `environment` when given) if `search_path`, else it is a
    // path relative to the working folder.
    std::string program;
    std::vector<std::string> args; // after the program's own name
    bool search_path = false;
    // NAME=value entries; none: this process's environment.
    std::optional<std::vector<std::string>> environment;
    ChildStream std_in, std_out, std_err;
    // Every descriptor above the standard streams closed in the child, for a
    // program that outlives this one or must not hold our files open.
    bool close_other_fds = false;
    // Default handling for every signal and none blocked, whatever this
    // process ignores (it ignores SIGPIPE) or blocks.
    bool default_signals = false;
    // A session and process group of its own (start_child), as a detached
    // start gives, for a child that outlives us while we still watch it:
    // no terminal's signals reach it, and its group ends with it.
    bool new_session = false;
    // A descriptor of ours that the program inherits at the same number,
    // its close-on-exec cleared in the child alone (a lock handed on, which
    // no other child of ours may hold); -1 for none. start_detached keeps it
    // through close_other_fds; start_child refuses the two together.
    int keep_fd = -1;
};

// Starts the program as our child; its pid, or why it couldn't run (the
// program missing or not executable is reported here, not as an exit).
Result<pid_t, std::error_code> start_child(const ChildOptions& options);

// Starts the program in a session of its own through an intermediate
// process that ends at once, so that it is never our child and leaves no
// zombie; returns once it runs (or the error that kept it from running),
// with its pid, which is its session's too.
Result<pid_t, std::error_code> start_detached(const ChildOptions& options);

struct ChildExit {
    enum class Kind { Exited, Signalled, WaitFailed };
    Kind kind = Kind::WaitFailed;
    int code = 0;          // Exited: the exit status; Signalled: the signal
    std::error_code error; // WaitFailed
    bool success() const { return kind == Kind::Exited && code == 0; }
};

// "exit code 3", "signal 9" or the wait's error.
std::string describe_child_exit(const ChildExit& exit);

// How a child ended, from the status a wait gave for it.
ChildExit child_exit_of(int status);

// Blocks until the child has ended and reaps it.
ChildExit wait_child(pid_t pid);

// Starts the program and waits for it.
Result<ChildExit, std::error_code> run_child(const ChildOptions& options);

// Starts the program with its standard output read into a string, and
// waits for it.
Result<std::pair<ChildExit, std::string>, std::error_code> run_child_capture(ChildOptions options);

// The program as found through PATH of `env` (NAME=value entries; the
// system's default folders without one); a name with a slash is taken as it
// is. ENOENT when it isn't found.
Result<std::filesystem::path, std::error_code> find_program(std::string_view name,
                                                            const std::vector<std::string>& env);

// This process's environment as NAME=value entries.
std::vector<std::string> current_environment();

} // namespace tarnik::rt

#pragma once
// tarnik-client as a child process of a test: the off-screen platform, a
// private runtime folder for its socket, standard error in a file, and a
// hard time limit on every wait.

#include "rt/src/result.hpp"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace tarnik::app::test {

class ClientProcess {
public:
    ClientProcess(const std::vector<std::string>& args, const std::filesystem::path& runtime_dir,
                  const std::filesystem::path& stderr_file,
                  std::map<std::string, std::string> env = {});
    // Another program started the same way (a test program in a role of
    // its own).
    ClientProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& runtime_dir,
                  const std::filesystem::path& stderr_file,
                  std::map<std::string, std::string> env = {});
    ~ClientProcess(); // kills the child when it still runs
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit status, or nullopt when it didn't end in time (or died of a
    // signal).
    std::optional<int> wait(std::chrono::milliseconds limit);
    // The wait status itself (a death by a signal too); nullopt when it
    // didn't end in time.
    std::optional<int> wait_status(std::chrono::milliseconds limit);
    void signal(int sig);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Polls `pred` every 50 ms until it holds or the limit passes.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        struct timespec ts {
            0, 50'000'000
        };
        nanosleep(&ts, nullptr);
    }
    return true;
}

// An X display on loopback TCP that takes connections and never answers:
// Qt's X11 platform then waits in its connect, inside QApplication's
// constructor, for as long as the display stays.
class SilentDisplay {
public:
    SilentDisplay();
    ~SilentDisplay();
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;
    bool up() const { return listener_ >= 0; }
    // DISPLAY for it.
    std::string name() const;
    // Whether a program connected within `limit`; the connection is kept
    // open, unanswered.
    bool connected(std::chrono::milliseconds limit);

private:
    int listener_ = -1;
    int number_ = -1;
    std::vector<int> accepted_;
};

// Whether signal `sig` no longer waits to reach process `pid` (it has been
// taken, by its handler or otherwise), within `limit`.
bool signal_taken(pid_t pid, int sig, std::chrono::milliseconds limit);

// Steam's client stand-in copied to `client` (Steam's folder of the home
// `home`), started as every other program is: a child forked from a
// threaded test program may do nothing but exec (a setenv there can hang on
// a lock another thread held at the fork).
Result<pid_t, std::error_code> start_steam_standin(const std::filesystem::path& client,
                                                   const std::filesystem::path& home);

// The text of every log file in `folder`.
std::string read_logs(const std::filesystem::path& folder);

// How many times `piece` stands in `text`, overlaps included.
std::size_t times_in(const std::string& text, const std::string& piece);

// The single-instance sockets in the runtime folder `runtime_dir` a
// ClientProcess was given (the files in its tarnik-<uid> folder), sorted.
std::vector<std::string> instance_sockets(const std::filesystem::path& runtime_dir);

} // namespace tarnik::app::test

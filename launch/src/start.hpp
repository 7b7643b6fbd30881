#pragma once
// The hand-off: the moment a launch lets go of DayZ. It makes sure the
// profile folder exists, holds Steam helper operations back while DayZ
// starts, notes the DayZ processes already running, starts the command
// that asks Steam to launch DayZ, and starts the watcher.

#include "launch/src/command_line.hpp"
#include "launch/src/watcher.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/result.hpp"
#include "rt/src/semaphore.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarnik::launch {

struct HandOffError {
    enum class Kind { ProfileFolder, Start };
    Kind kind = Kind::Start;
    std::string path;  // the folder, or the command's program
    std::string error; // the system's text

    // "couldn't create the profile folder {}: {}", "couldn't start {}: {}".
    std::string display() const;
};

// What a hand-off gives the launch: the watcher's published status and
// the watcher itself, whose value is its final status (none when the
// watcher's task failed).
struct HandOff {
    rt::WatchReceiver<WatchStatus> status;
    rt::OneshotReceiver<WatchStatus> watcher;
};

// Starts the command (its program found through the search path) with the
// inherited environment less its removals, the working folder inherited,
// standard input, output and error on /dev/null and no other descriptor
// open. Nobody waits on the thread for it: a task on `ex` reaps it when it
// ends and then calls `on_reaped` (tests) with its wait status; once `stop`
// is cancelled the task leaves it be.
Result<pid_t, std::string> start_launch_command(const LaunchCommand& command,
                                                boost::asio::any_io_executor ex,
                                                std::function<void(int)> on_reaped = {},
                                                rt::CancelToken stop = rt::shutdown_token());

// The whole hand-off. `steam_operations_lock` is the Steam helper client's
// lock: held from before the start until DayZ runs, the watcher ends, or
// WatchTimings::steam_hold has passed. `stop` ends the watch (the program's
// end), leaving DayZ running.
boost::asio::awaitable<Result<HandOff, HandOffError>>
hand_over_to_dayz(LaunchCommand command, std::optional<std::filesystem::path> profile_folder,
                  WatchTimings timings, rt::Semaphore steam_operations_lock,
                  std::filesystem::path proc = proc_folder,
                  rt::CancelToken stop = rt::shutdown_token());

// Follows the published status until the session ends, calling
// `on_started` once when DayZ is first seen; then the watcher's final
// status. None when the watch ended without the session's end (the
// watcher failed or lost the process list): nothing is known of how the
// session went.
boost::asio::awaitable<std::optional<WatchStatus>>
follow_session(HandOff hand_off, std::function<void(const WatchStatus&)> on_started);

} // namespace tarnik::launch

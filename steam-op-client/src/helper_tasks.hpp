#pragma once
// The three tasks that serve one running helper until it has gone: the
// stdout reader, the stderr logger and the waiter.

#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/semaphore.hpp"
#include "steam-op-client/src/helper_exit.hpp"
#include "steam-op-client/src/process.hpp"
#include "steam-op/src/protocol.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>

namespace tarnik::steam_op_client {

// The longest event line read; longer lines are skipped. A "dlc" answer for
// the most apps a request can name stays well below it.
inline constexpr std::size_t max_event_line_bytes = 16u << 20;
// The longest log line of the helper copied into our log.
inline constexpr std::size_t max_stderr_line_bytes = 64u << 10;

// Turns the helper's output lines into events for the operation; reads the
// output to its end even when the operation has been dropped.
boost::asio::awaitable<void>
route_helper_events(rt::UniqueFd stdout_pipe, rt::Sender<steam_op::Event> events, std::string word);

// Copies the helper's log lines into our log.
boost::asio::awaitable<void> log_helper_stderr(rt::UniqueFd stderr_pipe, std::string word);

// Reaps the helper, releases the operation lock, and delivers the exit.
boost::asio::awaitable<void> wait_helper_exit(pid_t pid, rt::Permit lock, std::string word,
                                              rt::OneshotSender<std::optional<HelperExit>> exit);

} // namespace tarnik::steam_op_client

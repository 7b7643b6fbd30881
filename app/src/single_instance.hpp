#pragma once
// One windowed instance per data folder. A later start hands its link to the
// running instance over a UNIX stream socket and ends; the running instance
// listens for the whole of its life and passes every link into one channel.
//
// The socket lives in a folder that only this user can enter, the listener
// serves only peers of the same user, and each message is bounded in size
// and time, so another user or an idle peer can neither inject nor block.

#include "app/src/start_link.hpp"
#include "app/src/unique_fd.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::app {

// FNV-1a 64 of a UTF-8 text.
std::uint64_t fnv1a64(std::string_view bytes);

// "tarnik4-" and 16 lower-case hex digits of FNV-1a 64 over the data
// folder's path, read as UTF-8 (invalid bytes replaced) and lower-cased.
std::string single_instance_socket_name(const std::filesystem::path& data_folder);

// The private folder that holds the socket: "tarnik-<uid>" inside
// XDG_RUNTIME_DIR, else inside TMPDIR, else inside /tmp.
std::filesystem::path single_instance_folder();

// The socket file for a socket name, inside single_instance_folder().
std::filesystem::path single_instance_socket_path(const std::string& name);

// Creates the private folder (mode 0700) or checks that an existing one is a
// real folder of this user that no one else can enter, tightening its mode
// when it is ours. An error text when it can't be made safe.
Result<std::filesystem::path, std::string> prepare_single_instance_folder();

// Offers this start's link to a running instance. True only when a server
// of this user accepted the connection and took the whole message; any
// failure is false and is not logged.
bool hand_over_link(const std::string& name, const std::optional<StartLink>& link);

// Removes a stale socket file (only a socket: any other file stays) and binds
// a listening socket at the path. The error text says why not.
Result<UniqueFd, std::string> bind_single_instance(const std::string& name);

struct ListenerLimits {
    std::size_t max_message_bytes = 64 * 1024;
    std::chrono::milliseconds per_connection = std::chrono::seconds(2);
};

// The running instance's listener: serves one connection after another,
// sends each handed-over link into the link channel, and ends when
// accepting fails.
boost::asio::awaitable<void> link_listener_task(UniqueFd listener, rt::Sender<StartLink> links,
                                                ListenerLimits limits = {});

} // namespace tarnik::app

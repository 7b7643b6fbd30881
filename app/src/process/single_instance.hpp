#pragma once
// One windowed instance per data folder. A later start hands its link to the
// running instance over a UNIX stream socket and ends; the running instance
// listens for the whole of its life, passes every link into one channel and
// removes its socket file as it ends. A hand-over, its connect included,
// lasts at most handover_limit: an instance that is stopped or hung takes
// no connection once its backlog is full, and a later start learns that
// (NotTaking) instead of waiting for it.
// The store itself is guarded by an exclusive lock on a file in the data
// folder, held for the program's life: whatever happens to the socket, no
// second instance writes the same client.db.
//
// The socket lives in a folder that only this user can enter, the listener
// serves only peers of the same user, and each message is bounded in size
// and time, so another user or an idle peer can neither inject nor block.

#include "app/src/process/start_link.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tarnik::app {

// FNV-1a 64 of a UTF-8 text.
std::uint64_t fnv1a64(std::string_view bytes);

// The path that identifies the instance of a data folder: the folder's real
// path, every link resolved (so "--data real" and "--data alias" meet), its
// letter case kept (two folders that differ in case are two stores). A
// part that doesn't exist yet stays as given.
std::filesystem::path instance_folder(const std::filesystem::path& data_folder);

// "tarnik4-" and 16 lower-case hex digits of FNV-1a 64 over the bytes of
// the instance folder's path (instance_folder), exactly as they are.
std::string single_instance_socket_name(const std::filesystem::path& instance_folder);

// The private folder that holds the socket: "tarnik-<uid>" inside
// XDG_RUNTIME_DIR, else inside TMPDIR, else inside /tmp.
std::filesystem::path single_instance_folder();

// The socket file for a socket name, inside single_instance_folder().
std::filesystem::path single_instance_socket_path(const std::string& name);

// Creates the private folder (mode 0700) or checks that an existing one is a
// real folder of this user that no one else can enter, tightening its mode
// when it is ours. An error text when it can't be made safe.
Result<std::filesystem::path, std::string> prepare_single_instance_folder();

// The longest hand-over message (handover_message, its line feed counted)
// that a running instance reads; it drops a longer one unread.
inline constexpr std::size_t max_handover_bytes = 64 * 1024;

// The longest one hand-over takes, on either side: a later start's connect
// and write together, and a running instance's read of one connection.
inline constexpr std::chrono::milliseconds handover_limit = std::chrono::seconds(2);

// How long a start gives the Tarnik that holds its data folder's lock but
// doesn't listen yet to begin listening for links: one that has just taken
// the lock binds its socket once its look at an installed or downloaded
// update is done, in moments, or seconds on a loaded machine (a previous
// build just put back, started beside the clicks that waited for the build
// that hung).
inline constexpr std::chrono::milliseconds listen_limit = std::chrono::seconds(10);

enum class HandOver {
    Taken,      // a server of this user took the connection and the whole message
    NoInstance, // nothing listens (no socket file, the connection refused), the
                // server is another user's, or it closed the connection
    NotTaking,  // a server listens but took the connection or the whole message
                // not within handover_limit: the instance is stopped or hung
    TooLong,    // the message is longer than an instance reads: none was asked
};

// Offers this start's link to a running instance, within handover_limit in
// all; nothing is logged here. A message an instance would drop unread is
// never offered (even a connection closed unwritten reads as "show" there),
// so that a start never takes a link it lost for one handed over.
// `listener`, when given, is set to the listening process once the
// connection was made (the peer's credentials), and left alone otherwise.
HandOver hand_over_link(const std::string& name, const std::optional<StartLink>& link,
                        std::optional<pid_t>* listener = nullptr);

// The socket file an instance bound: its path, and the device and inode
// the file had once bound, which tell it from a socket bound there later.
struct BoundSocketFile {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
};

struct SingleInstanceListener {
    rt::UniqueFd fd;
    std::optional<BoundSocketFile> file; // none when the bound file couldn't be read
};

// Binds a listening socket at the path, removing what is there first: a
// socket left by an instance that ended, or a file or link put in its
// place (the link itself, never what it points to). Called only while this
// start holds the data folder's lock, so nothing there can be a live
// instance's. A folder in its place stays. The error text says why not.
Result<SingleInstanceListener, std::string> bind_single_instance(const std::string& name);

// Removes the instance's socket file as it ends, when the file at its path
// is still the socket it bound: anything else there (a later instance's
// socket, whatever was put in its place) stays.
void remove_single_instance_socket(const BoundSocketFile& file);

// The lock file in the data folder.
inline constexpr const char* data_folder_lock_name = "client.lock";

struct DataFolderLockError {
    enum class Kind {
        Taken,     // another instance holds it
        CantWrite, // the folder (or the lock file) can't be written
    };
    Kind kind = Kind::CantWrite;
    std::string cause; // CantWrite: why, e.g. "Permission denied"
};

// Takes the data folder's exclusive lock without waiting; it holds until
// the descriptor is closed (at the latest when the process ends, however
// it ends). The lock file must be a regular file.
Result<rt::UniqueFd, DataFolderLockError>
lock_data_folder(const std::filesystem::path& data_folder);

// The process that holds the data folder's lock, as /proc/locks names it;
// none when no one holds it or /proc doesn't tell who does.
std::optional<pid_t> data_folder_lock_holder(const std::filesystem::path& data_folder);

struct ListenerLimits {
    std::size_t max_message_bytes = max_handover_bytes;
    std::chrono::milliseconds per_connection = handover_limit;
};

// The running instance's listener: serves one connection after another,
// sends each handed-over link into the link channel, and ends when
// accepting fails.
boost::asio::awaitable<void> link_listener_task(rt::UniqueFd listener, rt::Sender<StartLink> links,
                                                ListenerLimits limits = {});

} // namespace tarnik::app

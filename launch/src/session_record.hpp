#pragma once
// What a DayZ session leaves behind once the watcher has judged it: play
// time for the account on the server, the mark that makes the next launch
// clear DayZ's caches, and the last session.

#include "db/src/session.hpp"
#include "launch/src/watcher.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::db {
class DatabaseService;
}

namespace tarnik::launch {

// What the launch knew when it handed DayZ over.
struct SessionFacts {
    std::optional<std::int64_t> server_id;  // none for offline play
    std::optional<std::int64_t> account_id; // none when the launch knew no account
    std::string name;                       // the server's or the offline profile's
    std::int64_t started_at = 0;            // epoch ms, just before the hand-off
    std::optional<std::filesystem::path> profile_folder;
};

enum class SessionVerdict : std::uint8_t {
    Played,
    Crashed,
    DidNotStart,
    Unknown, // the watch ended without the session's end
};

// Whole seconds from DayZ's start to the session's end, when both it and
// its game executable were seen; longer sessions count as the largest u32.
std::optional<std::uint32_t> play_time_seconds(const WatchStatus& status);

std::optional<db::LaunchTrouble> trouble_of(const WatchOutcome& outcome);

// Writes the session's records: play time (a server launch with a known
// account), the trouble mark and the last session. `final` is the
// watcher's final status, or none when the watch ended without the
// session's end: then nothing is known of the session, so nothing is
// recorded and the trouble mark stays as it was. Each write that fails is
// logged and the others still happen.
boost::asio::awaitable<SessionVerdict> record_session_end(const db::DatabaseService& db,
                                                          SessionFacts facts,
                                                          std::optional<WatchStatus> final);

} // namespace tarnik::launch

#pragma once
// The traces a game session leaves: when each saved server was last played,
// how long each Steam account has played on it, the last session with its
// outcome, and the note that the next launch should clear DayZ's caches.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::db {

class DatabaseService;

enum class SessionOutcome {
    Normal,      // "normal"
    Crashed,     // "crashed"
    DidNotStart, // "did_not_start"
};

// Stored in `trouble` of `launch_setting`; no trouble is NULL.
enum class LaunchTrouble {
    Crashed,     // "crashed"
    DidNotStart, // "did_not_start"
};

std::string_view to_text(SessionOutcome v);
std::string_view to_text(LaunchTrouble v);
// The form a log field gives it, the member's name: "Crashed",
// "DidNotStart" (the stored text is to_text's).
std::string debug_form(LaunchTrouble v);
// "crashed" and "did_not_start" give those members; every other text Normal.
SessionOutcome session_outcome_from_text(std::string_view text);

// One game session.
struct LastSession {
    std::string server_name; // the saved server's or offline profile's name
    std::int64_t started_at = 0;
    std::int64_t ended_at = 0;
    SessionOutcome outcome = SessionOutcome::Normal;
    std::optional<std::string> profile_path;
    std::optional<std::string> crash_dump;

    bool operator==(const LastSession&) const = default;
};

// The last recorded session; absent before the first.
boost::asio::awaitable<DbResult<std::optional<LastSession>>>
load_last_session(const DatabaseService& db);

// Replaces the last session whole.
boost::asio::awaitable<DbResult<void>> record_last_session(const DatabaseService& db,
                                                           LastSession session);

// Seconds the account has played on the server; 0 when never.
boost::asio::awaitable<DbResult<std::int64_t>>
load_play_time(const DatabaseService& db, std::int64_t account_id, std::int64_t server_id);

// Adds the seconds to the account's total on the server and sets the
// server's last_played_at. NotFound for a removed server; an unknown account
// fails on its foreign key. Nothing is written on failure.
boost::asio::awaitable<DbResult<void>> record_play_time(const DatabaseService& db,
                                                        std::int64_t server_id,
                                                        std::int64_t account_id, std::int64_t at,
                                                        std::uint32_t seconds);

// Sets the server's last_played_at; NotFound for a removed server.
boost::asio::awaitable<DbResult<void>> set_last_played(const DatabaseService& db,
                                                       std::int64_t server_id, std::int64_t at);

// Sets (or with nullopt clears) the note for the next launch.
boost::asio::awaitable<DbResult<void>> set_launch_trouble(const DatabaseService& db,
                                                          std::optional<LaunchTrouble> trouble);

} // namespace tarnik::db

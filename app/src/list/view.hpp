#pragma once
// What the window is given of the list: one flat record per saved server,
// made only of texts, signed 32-bit numbers, 32-bit floats and flags, plus
// the small pure helpers that the list service and its dialogs share with it
// (map names, version labels, day counts and clock texts in local time,
// reboot intervals, found-server rows, the groups model, moving a server in
// the custom order).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {
struct ServerGroup;
} // namespace tarnik::db
namespace tarnik::a2s {
struct QueryPortAnswer;
} // namespace tarnik::a2s

namespace tarnik::app {

// The list's row: a saved server with its live state (state.hpp).
struct ListRow;

// Instants are whole seconds from the list service's start time (`time_base`).
inline constexpr std::int32_t unknown_instant_s = -1073741824;
inline constexpr std::int32_t saturated_s32 = 2147483647;

// One saved server as the window's table, cards and details panel read it.
// Field order: eight texts, twenty-one 32-bit numbers, five flags. A default
// record is a server about which nothing is known. The model's role names
// are the field names, which the word catalogue (ui/words) also reads.
//
// Other names the screens use for the same fields:
//   address            address_text
//   version            version_text, build
//   country            country_code, country-code
//   dlc_names          dlc_text, dlc-names
//   label              group_name, group-name (the server's group)
//   map                map_name, map-name
//   name               name
//   notes              note
//   last_answer        reachable_s, last-answer-at
//   reply_problem      bad_reply_kind, reply-problem
//   time_acceleration  day-speed, time-acceleration
//   flag_index         country_index, flag-index
//   hours_played       hours_played_tenths, played-tenths
//   server_id          id, server-id
//   game_minute_at_reading  server_time_minutes, clock-minutes, server-time
//   reading_time       queried_s, clock-read-at, queried-at
//   max_players        max-players
//   kind_code          mode, kind, type
//   mods               mod_count, mod-count
//   night_acceleration night_time_acceleration, night-speed,
//                      night-acceleration
//   ping               ping_ms, ping-ms
//   days_since_played  days-since-played
//   players            players
//   query_ms           answer_ms, query-ms
//   queue              queue-length
//   next_reboot        next_reboot_s, next-reboot-at
//   reboot_interval    reboot_interval_s, reboot-interval-s, reboot-interval
//   state              status, answer-state
//   last_refresh       contact_s, updated-at
//   answered           reachable_known, ever-answered
//   has_values         players_known, has-live-data
//   marked             has_password, password (the server asks for one)
//   refreshing         refreshing
//   wiped_recently     wiped-recently
struct ServerRowView {
    // "address:game_port".
    std::string address;
    // Short version label ("1.28", "1.28 Experimental"); empty when unknown.
    std::string version;
    // Two-letter country code; empty when unknown.
    std::string country;
    // Names of the required DLCs joined by ", "; empty when none or unknown.
    std::string dlc_names;
    // The name of the server's group; empty when it has none.
    std::string label;
    // Display name of the map; empty when unknown.
    std::string map;
    std::string name;
    std::string notes;

    // Last answer; unknown_instant_s when the server never answered.
    std::int32_t last_answer = unknown_instant_s;
    // Kind of unreadable reply (0 to 3) when state is 3; 0 otherwise.
    std::int32_t reply_problem = 0;
    float time_acceleration = 1.0f;
    // Position of `country` in the country flag table; -1 when not there.
    std::int32_t flag_index = -1;
    // Hours played in tenths (play seconds / 360), saturated.
    std::int32_t hours_played = 0;
    // Saved server id; -1 when it does not fit.
    std::int32_t server_id = -1;
    // In-game time of day in minutes after midnight; -1 when unknown.
    std::int32_t game_minute_at_reading = -1;
    // When that in-game time was read: last query, else last answer; 0 when
    // neither is known.
    std::int32_t reading_time = 0;
    std::int32_t max_players = -1;
    // The server's mode: 0 none, 1 PvE, 2 PvP, 3 PvP zones, 4 Weekend PvP,
    // 5 Roleplay.
    std::int32_t kind_code = 0;
    // Mod count; -1 while the mod list has not been read.
    std::int32_t mods = -1;
    float night_acceleration = 1.0f;
    // Ping in milliseconds; -1 when none.
    std::int32_t ping = -1;
    // Whole local days since last played; -1 never played.
    std::int32_t days_since_played = -1;
    std::int32_t players = -1;
    // How long the last query took to be answered; -1 unknown.
    std::int32_t query_ms = -1;
    // Login queue size; 0 when none or unknown.
    std::int32_t queue = 0;
    // Next scheduled reboot; -1 when there is none.
    std::int32_t next_reboot = -1;
    // Reboot interval in seconds; 0 when none.
    std::int32_t reboot_interval = 0;
    // 0 checking, 1 answered, 2 not responding, 3 unreadable reply.
    std::int32_t state = 0;
    // Last answer, else last query; unknown_instant_s when neither is known.
    std::int32_t last_refresh = unknown_instant_s;

    // The server has answered at least once.
    bool answered = false;
    // The player count is known and an answer or query time exists.
    bool has_values = false;
    // The server asks for a password.
    bool marked = false;
    // A query of this server is under way.
    bool refreshing = false;
    // The last wipe lies less than 14 days back (and not in the future).
    bool wiped_recently = false;

    bool operator==(const ServerRowView&) const = default;
};

// The selected server's last answer as the details panel shows it.
struct LastAnswerClock {
    std::string clock_text;   // local "HH:MM"; empty when unknown
    std::int32_t weekday = 0; // Monday 0 to Sunday 6
    std::int32_t days = -1;   // whole local days since then; -1 unknown
    bool operator==(const LastAnswerClock&) const = default;
};

// One server of the pick list shown when several answer at one address.
struct FoundServerRow {
    std::string version_text;
    std::string map_name;
    std::string name;
    std::string players_text; // "players/max"
    std::string ports_text;   // "game port · answering port"
    std::int32_t marker = 0;
    bool operator==(const FoundServerRow&) const = default;
};

// One entry of the group filter's model.
struct GroupEntry {
    std::string name;
    std::int32_t id = -1; // -1 when the id does not fit
    bool operator==(const GroupEntry&) const = default;
};

// The window's record of a row, with instants counted from `time_base_ms`;
// `now_ms` (wall clock) decides day counts, the next reboot and recent wipes.
ServerRowView make_server_row_view(const ListRow& row, std::int64_t time_base_ms,
                                   std::int64_t now_ms);

// Whole seconds from `base_ms` to `t_ms`, rounded toward minus infinity;
// 2147483647 when later than the range, unknown_instant_s when earlier.
std::int32_t seconds_from_base(std::int64_t t_ms, std::int64_t base_ms);

// A version cut to its first two dot-separated parts ("1.28.159447" gives
// "1.28"); a text without two non-empty parts stays whole. " Experimental"
// follows a non-empty label when `experimental` is set.
std::string version_label(std::string_view version, bool experimental);

// Whole days between two instants, counted on the local wall clock (a day
// with a daylight-saving change is still one day); 0 when `to` is not later.
std::uint64_t whole_days_between(std::int64_t from_ms, std::int64_t to_ms);

// The same for the Mods screen's figures: 4294967295 when `from` is absent
// or either instant has no local date, 2147483647 for very long spans.
std::uint32_t local_days_between(std::optional<std::int64_t> from_ms, std::int64_t to_ms);

// Clock text, weekday and days since the instant, in local time.
LastAnswerClock last_answer_clock(std::optional<std::int64_t> instant_ms, std::int64_t now_ms);

// A typed reboot interval ("90", "90 min", "1 h", "24 Hours") in minutes,
// 1 to 1440; none for anything else.
std::optional<std::int64_t> parse_reboot_interval(std::string_view text);

// The names of the DLCs whose bits are set, lowest bit first: bit 2 is
// "Badlands", any other bit n "DLC n".
std::vector<std::string> dlc_names(std::uint16_t flags);

// The minutes after midnight of a server's "HH:MM" clock text; none when it
// can't be read as a time of day.
std::optional<std::int32_t> server_clock_minutes(std::string_view text);

std::vector<FoundServerRow> found_server_rows(const std::vector<a2s::QueryPortAnswer>& answers);

std::vector<GroupEntry> groups_model(const std::vector<db::ServerGroup>& groups);

// Every server id in the custom order that results from dragging server
// `moving_id` onto the place of `target_id` (moved down it lands just after
// the target, moved up just before it). None when the two are the same or
// either is not among the rows.
std::optional<std::vector<std::int64_t>>
move_server_to(const std::vector<ListRow>& rows, std::int64_t moving_id, std::int64_t target_id);

} // namespace tarnik::app

#pragma once
// What the window is given of the list: one flat record per saved server,
// made only of texts, signed 32-bit numbers, 32-bit floats and flags, plus
// the small pure helpers that the list service and its dialogs share with it
// (map names, version labels, day counts and clock texts in local time,
// reboot intervals, found-server rows, the groups model, moving a server in
// the custom order).

#include "app/src/view/dlc_names.hpp"
#include "app/src/view/local_days.hpp"
#include "app/src/view/reboot_schedule.hpp"
#include "ui/bridge/view_records.hpp"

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

// The window's records (ServerRowView, FoundServerView, GroupView) are the
// seam's own: ui/bridge/view_records.hpp. Instants in them are whole seconds
// from the list service's start time (`time_base`).
using ui::saturated_s32;
using ui::ServerRowView;
using ui::unknown_instant_s;
using FoundServerRow = ui::FoundServerView;
using GroupEntry = ui::GroupView;

// The selected server's last answer as the details panel shows it.
struct LastAnswerClock {
    std::string clock_text;   // local "HH:MM"; empty when unknown
    std::int32_t weekday = 0; // Monday 0 to Sunday 6
    std::int32_t days = -1;   // whole local days since then; -1 unknown
    bool operator==(const LastAnswerClock&) const = default;
};

// The window's record of a row, with instants counted from `time_base_ms`;
// `now_ms` (wall clock) decides day counts, the next reboot and recent wipes.
ServerRowView make_server_row_view(const ListRow& row, std::int64_t time_base_ms,
                                   std::int64_t now_ms);

// The figures of a row's view that follow the wall clock, as
// make_server_row_view sets them: the days since it was played, its next
// reboot and whether it was wiped within the last 14 days. A row without a
// play, a reboot schedule or a wipe has none that can move.
struct RowClockFigures {
    std::int32_t days_since_played = -1;
    std::int32_t next_reboot = -1;
    bool wiped_recently = false;
    bool operator==(const RowClockFigures&) const = default;
};
bool row_follows_clock(const ListRow& row);
RowClockFigures row_clock_figures(const ListRow& row, std::int64_t time_base_ms,
                                  std::int64_t now_ms);
// The same, with the instant of the next reboot itself (Unix milliseconds;
// none without one), which the sort by next reboot reads.
RowClockFigures row_clock_figures(const ListRow& row, std::int64_t time_base_ms,
                                  std::int64_t now_ms, std::optional<std::int64_t>& next_reboot_ms);

// Whole seconds from `base_ms` to `t_ms`, rounded toward minus infinity;
// 2147483647 when later than the range, unknown_instant_s when earlier.
std::int32_t seconds_from_base(std::int64_t t_ms, std::int64_t base_ms);

// A version cut to its first two dot-separated parts ("1.28.159447" gives
// "1.28"); a text without two non-empty parts stays whole. " Experimental"
// follows a non-empty label when `experimental` is set.
std::string version_label(std::string_view version, bool experimental);

// Clock text, weekday and days since the instant, in local time.
LastAnswerClock last_answer_clock(std::optional<std::int64_t> instant_ms, std::int64_t now_ms);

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

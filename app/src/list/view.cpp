/*
 * Turns a saved server's row into the flat record the window draws, and holds the small
 * conversions around it. make_server_row_view fills the record from the last known values,
 * narrowing numbers to 32 bits and choosing a fallback for what is missing or doesn't fit. It
 * takes its clock-dependent fields from row_clock_figures, so a caller that recomputes only those
 * gets the same answers. No state is kept here: the current time and the time base come in as
 * arguments, and instants from one base can be compared with each other.
 */
#include "app/src/list/view.hpp"

#include "a2s/src/resolve.hpp"
#include "app/src/list/state.hpp"
#include "app/src/view/local_days.hpp"
#include "app/src/view/map_names.hpp"
#include "app/src/view/reboot_schedule.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/servers_groups.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

namespace tarnik::app {

namespace {

constexpr std::int64_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t i32_min = std::numeric_limits<std::int32_t>::min();

// Floor division for a positive divisor.
__int128 floor_div(__int128 a, __int128 b) {
    // Division truncates toward zero, so an inexact negative quotient comes out one too high:
    // -1500 / 1000 gives -1 and is lowered to -2.
    __int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// A count the window shows, or -1 when unknown or outside the signed
// 32-bit range.
template <class T>
std::int32_t count_or_minus_one(const std::optional<T>& v) {
    // The std::cmp functions compare by value whatever T's signedness, so a large unsigned count
    // can't pass as a negative one. A negative count within the range goes through unchanged.
    if (!v || std::cmp_greater(*v, i32_max) || std::cmp_less(*v, i32_min))
        return -1;
    return static_cast<std::int32_t>(*v);
}

// 32-bit float of a stored 64-bit one; 1.0 when unknown. Finite values
// beyond a float's range are held at its largest value, not left undefined.
float acceleration(const std::optional<double>& v) {
    if (!v)
        return 1.0f;
    constexpr double top = std::numeric_limits<float>::max();
    // Infinity is also above `top`; it is told apart here so that it stays infinite while a finite
    // value is capped.
    if (*v > top)
        return std::isinf(*v) ? std::numeric_limits<float>::infinity()
                              : std::numeric_limits<float>::max();
    if (*v < -top)
        return std::isinf(*v) ? -std::numeric_limits<float>::infinity()
                              : std::numeric_limits<float>::lowest();
    // NaN fails both comparisons above and arrives here, where the cast keeps it NaN.
    return static_cast<float>(*v);
}

std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += sep;
        out += parts[i];
    }
    return out;
}

std::string two_digits(int v) {
    std::string s(2, '0');
    // Keeps the last two decimal digits, so 7 gives "07" and 123 would give "23". `v` must not be
    // negative, or the characters would not be digits.
    s[0] = static_cast<char>('0' + v / 10 % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

} // namespace

std::int32_t seconds_from_base(std::int64_t t_ms, std::int64_t base_ms) {
    // Widened before subtracting, as the difference of two 64-bit instants can overflow 64 bits.
    const __int128 d = static_cast<__int128>(t_ms) - base_ms;
    const __int128 q = floor_div(d, 1000);
    if (q >= i32_min && q <= i32_max)
        return static_cast<std::int32_t>(q);
    // Reached only when the quotient doesn't fit, so the sign of the difference tells which end
    // was passed.
    return d > 0 ? saturated_s32 : unknown_instant_s;
}

ServerRowView make_server_row_view(const ListRow& row, std::int64_t time_base_ms,
                                   std::int64_t now_ms) {
    const auto& s = row.server;
    const auto& k = s.last_known;
    const auto& reached = k.last_reachable_at;
    const auto& queried = k.queried_at;
    const auto at = [&](std::int64_t t) { return seconds_from_base(t, time_base_ms); };

    ServerRowView v;
    v.address = s.address + ":" + std::to_string(s.game_port);
    if (k.version)
        v.version = version_label(*k.version, s.branch == 1);
    v.country = row_country(row);
    // Only the low 16 bits of the flags are looked up; higher bits are dropped before the cast.
    if (k.required_dlc_flags)
        v.dlc_names =
            joined(dlc_names(static_cast<std::uint16_t>(*k.required_dlc_flags & 0xFFFF)), ", ");
    v.label = row.group_name.value_or("");
    if (k.map)
        v.map = map_display_name(*k.map);
    v.name = s.name;
    v.notes = s.notes;

    v.last_answer = reached ? at(*reached) : unknown_instant_s;
    // Query states 0 to 3 share view state 3 and pass their own number on as the problem: query
    // state 2 gives state 3 with reply_problem 2. For the others, 4 among them, reply_problem
    // keeps the record's default.
    switch (row.query_state) {
    case 0:
    case 1:
    case 2:
    case 3:
        v.state = 3;
        v.reply_problem = row.query_state;
        break;
    case 5:
        v.state = 1;
        break;
    case 6:
        v.state = 2;
        break;
    default:
        v.state = 0;
        break;
    }
    v.time_acceleration = acceleration(k.time_acceleration);
    v.flag_index = row.country_index;
    // 360 seconds are a tenth of an hour, so 5400 seconds give 15, meaning 1.5 hours; the
    // remainder is dropped.
    const std::int64_t tenths = row.play_seconds / 360;
    v.hours_played =
        tenths >= i32_min && tenths <= i32_max ? static_cast<std::int32_t>(tenths) : saturated_s32;
    // Wrapped in an optional just to reuse the range check: an id beyond 32 bits becomes -1, not a
    // truncated id that could match another server.
    v.server_id = count_or_minus_one(std::optional<std::int64_t>(s.id));
    if (k.server_time)
        v.game_minute_at_reading = server_clock_minutes(*k.server_time).value_or(-1);
    // The in-game clock runs from the answer that told it: a later query
    // that went unanswered tells no time, and counting from it would set
    // the clock back at each failed refresh. A row taken over from the old
    // program may hold a time without an answer's; its query is all there is.
    v.reading_time = reached ? at(*reached) : queried ? at(*queried) : 0;
    v.max_players = count_or_minus_one(k.max_players);
    // Modes 1 to 5 pass through as they are; a missing or other mode gives 0.
    v.kind_code = s.mode && *s.mode >= 1 && *s.mode <= 5 ? static_cast<std::int32_t>(*s.mode) : 0;
    v.mods = count_or_minus_one(row.mod_count);
    v.night_acceleration = acceleration(k.night_time_acceleration);
    v.ping = count_or_minus_one(row.ping_ms);
    v.players = count_or_minus_one(k.players);
    v.query_ms = count_or_minus_one(row.answer_ms);
    const auto& lqs = row.keywords.lqs;
    // Unlike the counts above, a queue that is unknown or too large is given as 0, not -1.
    v.queue =
        lqs && *lqs <= static_cast<std::uint32_t>(i32_max) ? static_cast<std::int32_t>(*lqs) : 0;
    if (const auto& m = s.reboot_interval_minutes) {
        // Multiplied in 128 bits so that a huge stored interval can't overflow; one that doesn't
        // fit leaves the record's default in place.
        const __int128 secs = static_cast<__int128>(*m) * 60;
        if (secs >= i32_min && secs <= i32_max)
            v.reboot_interval = static_cast<std::int32_t>(secs);
    }
    // Takes the same instants in the same order as reading_time, but falls back to
    // unknown_instant_s where that one falls back to 0.
    v.last_refresh = reached ? at(*reached) : queried ? at(*queried) : unknown_instant_s;

    v.answered = reached.has_value();
    // A player count alone isn't enough: without an answer or a query time there is no telling
    // when it was read.
    v.has_values = k.players.has_value() && (reached || queried);
    v.marked = s.password_state != db::PasswordState::None;
    v.refreshing = row.refreshing;
    const auto clock = row_clock_figures(row, time_base_ms, now_ms);
    v.days_since_played = clock.days_since_played;
    v.next_reboot = clock.next_reboot;
    v.wiped_recently = clock.wiped_recently;
    return v;
}

// Tests for the inputs that row_clock_figures works from, so a new figure that follows the clock
// needs its input added here too.
bool row_follows_clock(const ListRow& row) {
    const auto& s = row.server;
    return s.last_played_at || s.reboot_interval_minutes || s.wipe_at;
}

RowClockFigures row_clock_figures(const ListRow& row, std::int64_t time_base_ms,
                                  std::int64_t now_ms) {
    std::optional<std::int64_t> next_reboot_ms;
    return row_clock_figures(row, time_base_ms, now_ms, next_reboot_ms);
}

RowClockFigures row_clock_figures(const ListRow& row, std::int64_t time_base_ms,
                                  std::int64_t now_ms,
                                  std::optional<std::int64_t>& next_reboot_ms) {
    const auto& s = row.server;
    RowClockFigures f;
    if (s.last_played_at) {
        const auto days = whole_days_between(*s.last_played_at, now_ms);
        // The day count is unsigned and capped before the cast; a row that was never played keeps
        // -1.
        f.days_since_played = days > static_cast<std::uint64_t>(i32_max)
                                  ? saturated_s32
                                  : static_cast<std::int32_t>(days);
    }
    const RebootSchedule schedule{s.reboot_interval_minutes, s.reboot_base_time_local,
                                  s.reboot_last_at};
    // Assigned on every call, so an instant left in the caller's variable from another row is
    // overwritten, also when there is no next reboot.
    next_reboot_ms = next_reboot_at(schedule, now_ms);
    if (next_reboot_ms)
        f.next_reboot = seconds_from_base(*next_reboot_ms, time_base_ms);
    if (s.wipe_at) {
        // The limit is 14 days in milliseconds. A wipe exactly 14 days old no longer counts, and
        // one still ahead gives a negative difference and doesn't count either.
        const __int128 since = static_cast<__int128>(now_ms) - *s.wipe_at;
        f.wiped_recently = since >= 0 && since < 1'209'600'000;
    }
    return f;
}

std::string version_label(std::string_view version, bool experimental) {
    std::string label(version);
    if (const auto dot = version.find('.'); dot != std::string_view::npos) {
        const auto first = version.substr(0, dot);
        auto second = version.substr(dot + 1);
        // Without a second dot, find returns npos and substr keeps the rest, so "1.28" stays
        // "1.28". "1." and ".5" have an empty part and keep their full text.
        second = second.substr(0, second.find('.'));
        if (!first.empty() && !second.empty())
            label = std::string(first) + "." + std::string(second);
    }
    if (experimental && !label.empty())
        label += " Experimental";
    return label;
}

LastAnswerClock last_answer_clock(std::optional<std::int64_t> instant_ms, std::int64_t now_ms) {
    if (!instant_ms)
        return {};
    // An instant that has no local reading is treated like a missing one: empty text and -1 days.
    const auto lt = local_clock_reading(*instant_ms);
    if (!lt)
        return {};
    LastAnswerClock c;
    c.clock_text = two_digits(lt->fields.tm_hour) + ":" + two_digits(lt->fields.tm_min);
    // tm_wday counts from Sunday as 0; the shift turns Sunday 0 into 6 and Monday 1 into 0.
    c.weekday = (lt->fields.tm_wday + 6) % 7;
    const auto days = whole_days_between(*instant_ms, now_ms);
    c.days = days >= 2147483648u ? saturated_s32 : static_cast<std::int32_t>(days);
    return c;
}

std::optional<std::int32_t> server_clock_minutes(std::string_view text) {
    text = trim_ascii_space(text);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    // Accepts plain digits only, with no sign or space. The length limit is checked first, which
    // also keeps `v` from overflowing.
    const auto read = [](std::string_view digits, std::size_t max_len) -> std::optional<int> {
        if (digits.empty() || digits.size() > max_len)
            return std::nullopt;
        int v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    // "9:05" gives 545 and "12:5" is taken as 12:05. "12:30:15" fails, since all after the first
    // colon counts as minutes and is longer than two characters.
    const auto hours = read(text.substr(0, colon), 2);
    const auto minutes = read(text.substr(colon + 1), 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return *hours * 60 + *minutes;
}

std::vector<FoundServerRow> found_server_rows(const std::vector<a2s::QueryPortAnswer>& answers) {
    std::vector<FoundServerRow> out;
    out.reserve(answers.size());
    for (const auto& a : answers) {
        FoundServerRow r;
        r.version = version_label(a.info.version, false);
        r.map = map_display_name(a.info.map);
        r.name = a.info.name;
        r.players = std::to_string(a.info.players) + "/" + std::to_string(a.info.max_players);
        // The game port comes first, 0 when the answer didn't tell it, then the port of the
        // address that was asked.
        r.ports =
            std::to_string(a.info.game_port.value_or(0)) + " \u00B7 " + std::to_string(a.addr.port);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<GroupEntry> groups_model(const std::vector<db::ServerGroup>& groups) {
    std::vector<GroupEntry> out;
    out.reserve(groups.size());
    // A group whose id doesn't fit keeps its entry with id -1, so positions in the model match
    // those in `groups`.
    for (const auto& g : groups)
        out.push_back(
            {g.name, g.id >= i32_min && g.id <= i32_max ? static_cast<std::int32_t>(g.id) : -1});
    return out;
}

std::optional<std::vector<std::int64_t>>
move_server_to(const std::vector<ListRow>& rows, std::int64_t moving_id, std::int64_t target_id) {
    if (moving_id == target_id)
        return std::nullopt;
    std::vector<std::pair<std::int64_t, std::int64_t>> order; // (custom order, id)
    order.reserve(rows.size());
    for (const auto& r : rows)
        order.emplace_back(r.server.custom_order, r.server.id);
    // The rows may come in any order, so the custom order is rebuilt here. Equal custom orders
    // fall back to the id, which keeps the result the same from call to call.
    std::sort(order.begin(), order.end());
    const auto position = [&](std::int64_t id) {
        return std::find_if(order.begin(), order.end(),
                            [id](const auto& e) { return e.second == id; });
    };
    const auto from = position(moving_id);
    const auto to = position(target_id);
    if (from == order.end() || to == order.end())
        return std::nullopt;
    const auto i = static_cast<std::size_t>(from - order.begin());
    const auto j = static_cast<std::size_t>(to - order.begin());
    std::vector<std::int64_t> ids;
    ids.reserve(order.size());
    for (const auto& e : order)
        ids.push_back(e.second);
    // `j` is the target's place before the erase, and that gives both directions. In A B C D,
    // moving A onto C leaves B C D and inserts at 2: B C A D. Moving D onto B leaves A B C and
    // inserts at 1: A D B C. The largest `j` equals the shortened size, which is still a valid
    // place to insert.
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(j), moving_id);
    return ids;
}

} // namespace tarnik::app

/*
 * Puts times, counts and the fields of a saved server into words, and works out the numbers behind
 * some of them: the in-game minute, the reboot countdown and whether a row is stale. The free
 * functions hold the logic and get the clock and refresh interval as arguments, so they depend on
 * no bridge. The Words members wrap them for QML: they convert enums and rows, call
 * depend_on_language where the result holds translated text, and read the clock and interval from
 * ListViewBridge while following its change signals. Differences of two times are taken in 64 bits
 * and clamped where they must fit an int again.
 */
#include "ui/words/words.hpp"

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/words/translate.hpp"

#include <cmath>

namespace tarnik::ui {

namespace {

constexpr const char* words_ctx = "Words";

// Division rounded down rather than towards zero, as C++ does it: -61 / 60 is -1 with a remainder,
// so the result is -2. `b` must not be 0; the callers pass positive constants or a reboot interval
// of at least 1.
long long floor_div(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The remainder that goes with floor_div; for a positive `b` it lies in 0 to b - 1, so -7 by 60
// gives 53, not -7.
long long mod_floor(long long a, long long b) {
    return a - floor_div(a, b) * b;
}

// Holds a 64-bit result at the nearest int limit instead of letting the cast wrap. The lowest int
// is written as a subtraction because 2147483648 itself doesn't fit an int.
int clamp64(long long v) {
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483648LL)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

QString two_digits(long long v) {
    return v < 10 ? QStringLiteral("0") + num(v) : num(v);
}

// tr_count picks the plural form from an int, hence the clamp.
QString days_text(long long days) {
    return tr_count(words_ctx, "%n day", QT_TRANSLATE_N_NOOP("Words", "%n days"), clamp64(days));
}

} // namespace

// Shows one unit, cut down and not rounded: 119 s is "1 min", 86,399 s is "23 h" and 172,799 s is
// one day. Negative values stay in the seconds branch.
QString words_duration(int seconds) {
    if (seconds < 60)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} s"), {num(seconds)});
    if (seconds < 3600)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} min"), {num(seconds / 60)});
    if (seconds < 86400)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} h"), {num(seconds / 3600)});
    return days_text(seconds / 86400);
}

QString words_ago(int seconds) {
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} ago"), {words_duration(seconds)});
}

// Unlike words_duration it has no unit below the hour, so 3,599 s gives "0 h". words_server_state
// only asks for 3,600 s or more and thus gets at least "1 h".
QString words_day_count(int seconds) {
    if (seconds >= 86400)
        return days_text(seconds / 86400);
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} h"), {num(floor_div(seconds, 3600))});
}

// Since any started minute counts, 61 s gives "2 min" and 3,541 s already gives "1 h 00 min". The
// cast comes before the minus sign because the lowest int has no positive counterpart in 32 bits.
QString words_hours_minutes(int seconds) {
    // Any started minute counts: m is the ceiling of seconds / 60.
    const long long m = -floor_div(-static_cast<long long>(seconds), 60);
    if (m < 60)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} min"), {num(m)});
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} h {} min"),
                   {num(m / 60), two_digits(m % 60)});
}

// Hours are not wrapped at a day: 1,500 minutes give "25:00".
QString words_clock_time(int minutes) {
    const long long hours = floor_div(minutes, 60);
    const long long rest = mod_floor(minutes, 60);
    return two_digits(hours) + QLatin1Char(':') + two_digits(rest);
}

// Negative days stand for "never". Months are taken as 30 days and years as 365, both cut down: 59
// days is 1 month, 364 days is 12 months, 365 days is 1 year.
QString words_relative_day(int days) {
    if (days < 0)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "never"));
    if (days == 0)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "today"));
    if (days < 30)
        return tr_count(words_ctx, "%n day ago", QT_TRANSLATE_N_NOOP("Words", "%n days ago"), days);
    if (days < 365)
        return tr_count(words_ctx, "%n month ago", QT_TRANSLATE_N_NOOP("Words", "%n months ago"),
                        days / 30);
    return tr_count(words_ctx, "%n year ago", QT_TRANSLATE_N_NOOP("Words", "%n years ago"),
                    days / 365);
}

QString words_weekday_name(int n) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Words", "Monday"),    QT_TRANSLATE_NOOP("Words", "Tuesday"),
        QT_TRANSLATE_NOOP("Words", "Wednesday"), QT_TRANSLATE_NOOP("Words", "Thursday"),
        QT_TRANSLATE_NOOP("Words", "Friday"),    QT_TRANSLATE_NOOP("Words", "Saturday"),
        QT_TRANSLATE_NOOP("Words", "Sunday")};
    // Monday is 0. Sunday serves 6 and every number outside 0 to 5, which keeps the index inside
    // the table.
    return tr_text(words_ctx, names[(n >= 0 && n <= 5) ? n : 6]);
}

// Splits a value counted in tenths without floating point: 125 gives "12.5". The point is fixed
// and doesn't follow the language.
QString words_tenths(int tenths) {
    return num(floor_div(tenths, 10)) + QLatin1Char('.') + num(mod_floor(tenths, 10));
}

QString words_hours_played(int tenths) {
    if (tenths > 0)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "{} h played"),
                       {words_tenths(tenths)});
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "no hours yet"));
}

QString words_queue_extra(int count) {
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "+{} in queue"), {num(count)});
}

QString words_ping_quality(int ms) {
    // Each limit belongs to the worse word: 79 ms is good, 80 is fair, 160 is poor.
    if (ms < 80)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "good"));
    if (ms < 160)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "fair"));
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "poor"));
}

// An empty side drops the separator as well, so chained calls leave no stray dot.
QString words_join_dot(const QString& a, const QString& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral(" · ") + b;
}

QString words_server_state(const ServerRowFields& row, bool with_duration, int clock) {
    switch (static_cast<QueryState>(row.state)) {
    case QueryState::Checking:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "Checking"));
    case QueryState::Online:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "Online"));
    case QueryState::UnreadableReply:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "Unreadable reply"));
    default:
        break;
    }
    // Every state not handled above ends here. The duration shows only for a row that has answered
    // before, and from a full hour on: 3,599 s adds nothing, 3,600 s adds "1 h".
    const long long d = static_cast<long long>(clock) - row.last_answer;
    if (!with_duration || !row.answered || d <= 3599)
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "Not responding"));
    return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "Not responding for {}"),
                   {words_day_count(clamp64(d))});
}

QString words_reply_problem(int kind) {
    switch (static_cast<ReplyProblem>(kind)) {
    case ReplyProblem::CutShort:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "the reply was cut short"));
    case ReplyProblem::KeptRefusing:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "it kept refusing the query"));
    case ReplyProblem::TooBig:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "the reply was too big to read"));
    default:
        return tr_text(words_ctx,
                       QT_TRANSLATE_NOOP("Words", "the reply wasn't one Tarnik can read"));
    }
}

// The same choices as words_reply_problem, as texts of their own with a capital, so each can be
// translated whole. A new ReplyProblem needs a case in both.
QString words_reply_problem_sentence(int kind) {
    switch (static_cast<ReplyProblem>(kind)) {
    case ReplyProblem::CutShort:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "The reply was cut short"));
    case ReplyProblem::KeptRefusing:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "It kept refusing the query"));
    case ReplyProblem::TooBig:
        return tr_text(words_ctx, QT_TRANSLATE_NOOP("Words", "The reply was too big to read"));
    default:
        return tr_text(words_ctx,
                       QT_TRANSLATE_NOOP("Words", "The reply wasn't one Tarnik can read"));
    }
}

// A row is fresh only while online, with values, and read no more than two refresh intervals ago:
// with an interval of 60 s, 120 s is still fresh and 121 s is stale.
bool words_row_stale(const ServerRowFields& row, int clock, int refresh_interval) {
    if (row.state != static_cast<int>(QueryState::Online) || !row.has_values)
        return true;
    return static_cast<long long>(clock) - row.last_refresh >
           2LL * static_cast<long long>(refresh_interval);
}

// Carries the last read in-game time forward to `clock`, as a minute of the day from 0 to 1439. A
// negative reading means there is none and gives -1. For example, a reading of 1410 with
// accelerations 2 and 3 is at night, so the rate is 6; 600 s later it has advanced 60 minutes, and
// 1470 wraps to 30.
int words_game_minute(const ServerRowFields& row, int clock) {
    const int t0 = row.game_minute_at_reading;
    if (t0 < 0)
        return -1;
    // Day or night is judged on the reading, not on the time reached.
    const bool day = t0 >= 300 && t0 < 1140;
    // An acceleration that isn't above 0 counts as not given: the clock then runs at real speed,
    // and night adds no factor.
    float rate = row.time_acceleration > 0.0f ? row.time_acceleration : 1.0f;
    if (!day && row.night_acceleration > 0.0f)
        rate *= row.night_acceleration;
    // A reading stamped ahead of the clock counts as just taken, so the game time never runs
    // backwards.
    float elapsed = static_cast<float>(static_cast<long long>(clock) - row.reading_time);
    if (elapsed < 0.0f)
        elapsed = 0.0f;
    const double advanced = std::floor(static_cast<double>(rate * elapsed / 60.0f));
    double m = std::fmod(advanced + t0, 1440.0);
    if (m < 0)
        m += 1440.0;
    return static_cast<int>(m);
}

bool words_has_reboot_schedule(const ServerRowFields& row) {
    // An interval with neither a base time nor a last reboot is no schedule:
    // counted on from the marker, it would be a time of its own invention.
    return row.reboot_interval >= 1 && row.next_reboot >= 0;
}

int words_reboot_countdown(const ServerRowFields& row, int clock) {
    // This check also keeps the interval at 1 or more, which the division below relies on.
    if (!words_has_reboot_schedule(row))
        return -1;
    const long long interval = row.reboot_interval;
    const long long next = row.next_reboot;
    const long long now = clock;
    // A reboot due exactly now counts as past, so a full interval is returned and never 0. With an
    // interval of 3600, next at 1000 and now at 5000, one whole interval has gone by; two
    // intervals on from 1000 is 8200, which is 3200 s ahead.
    if (next > now)
        return clamp64(next - now);
    // Carried forward by whole intervals: 1 to interval seconds ahead.
    return clamp64(interval * (floor_div(now - next, interval) + 1) + next - now);
}

// Subtracting in 64 bits keeps two far-apart times from overflowing before the clamp.
int words_age(int clock, int at) {
    const long long age = static_cast<long long>(clock) - at;
    return age < 0 ? 0 : clamp64(age);
}

QString words_column_name(int column) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Words", "Custom"),      QT_TRANSLATE_NOOP("Words", "Name"),
        QT_TRANSLATE_NOOP("Words", "Players"),     QT_TRANSLATE_NOOP("Words", "Ping"),
        QT_TRANSLATE_NOOP("Words", "Last played"), QT_TRANSLATE_NOOP("Words", "Hours played"),
        QT_TRANSLATE_NOOP("Words", "Map"),         QT_TRANSLATE_NOOP("Words", "Next reboot")};
    // The column number is the index, so the names must stay in SortOrder's numbering; 7 and any
    // number out of range give "Next reboot". The table in words_sort_order_name follows the same
    // order and fallback.
    return tr_text(words_ctx, names[(column >= 0 && column <= 6) ? column : 7]);
}

QString words_sort_order_name(int column, bool descending) {
    static const char* const orders[][2] = {
        {QT_TRANSLATE_NOOP("Words", "your custom order"),
         QT_TRANSLATE_NOOP("Words", "your custom order, reversed")},
        {QT_TRANSLATE_NOOP("Words", "name, A to Z"), QT_TRANSLATE_NOOP("Words", "name, Z to A")},
        {QT_TRANSLATE_NOOP("Words", "players, fewest first"),
         QT_TRANSLATE_NOOP("Words", "players, most first")},
        {QT_TRANSLATE_NOOP("Words", "ping, lowest first"),
         QT_TRANSLATE_NOOP("Words", "ping, highest first")},
        {QT_TRANSLATE_NOOP("Words", "last played, oldest first"),
         QT_TRANSLATE_NOOP("Words", "last played, most recent first")},
        {QT_TRANSLATE_NOOP("Words", "hours played, fewest first"),
         QT_TRANSLATE_NOOP("Words", "hours played, most first")},
        {QT_TRANSLATE_NOOP("Words", "map, A to Z"), QT_TRANSLATE_NOOP("Words", "map, Z to A")},
        {QT_TRANSLATE_NOOP("Words", "next reboot, soonest first"),
         QT_TRANSLATE_NOOP("Words", "next reboot, latest first")}};
    return tr_text(words_ctx,
                   orders[(column >= 0 && column <= 6) ? column : 7][descending ? 1 : 0]);
}

// Gives the direction alone, without the column's name. It starts from the custom order's words,
// so a column without a case keeps them, whereas the two tables above fall back to the next
// reboot.
QString words_sort_direction_name(int column, bool descending) {
    const char* up = QT_TRANSLATE_NOOP("Words", "as you left it");
    const char* down = QT_TRANSLATE_NOOP("Words", "reversed");
    switch (static_cast<SortOrder>(column)) {
    case SortOrder::Name:
    case SortOrder::Map:
        up = QT_TRANSLATE_NOOP("Words", "A to Z");
        down = QT_TRANSLATE_NOOP("Words", "Z to A");
        break;
    case SortOrder::Players:
    case SortOrder::HoursPlayed:
        up = QT_TRANSLATE_NOOP("Words", "fewest first");
        down = QT_TRANSLATE_NOOP("Words", "most first");
        break;
    case SortOrder::Ping:
        up = QT_TRANSLATE_NOOP("Words", "lowest first");
        down = QT_TRANSLATE_NOOP("Words", "highest first");
        break;
    case SortOrder::LastPlayed:
        up = QT_TRANSLATE_NOOP("Words", "oldest first");
        down = QT_TRANSLATE_NOOP("Words", "most recent first");
        break;
    case SortOrder::NextReboot:
        up = QT_TRANSLATE_NOOP("Words", "soonest first");
        down = QT_TRANSLATE_NOOP("Words", "latest first");
        break;
    default:
        break;
    }
    return tr_text(words_ctx, descending ? down : up);
}

QString words_kind_name(int kind) {
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Words", "PvE"), QT_TRANSLATE_NOOP("Words", "PvP"),
        QT_TRANSLATE_NOOP("Words", "PvP zones"), QT_TRANSLATE_NOOP("Words", "Weekend PvP"),
        QT_TRANSLATE_NOOP("Words", "Roleplay")};
    // Kinds count from 1, hence the shift by one. Any other number gives an empty string, which
    // words_join_dot leaves out together with its separator.
    if (kind < 1 || kind > 5)
        return QString();
    return tr_text(words_ctx, names[kind - 1]);
}

// The QML global.

Words::Words(QQmlEngine* engine) : CatalogueBase(engine) {}

// Following the signal as well as reading the value is what ties a caller to later ticks. Without
// a list view the clock reads 0.
int Words::clock() const {
    auto* view = global_of<ListViewBridge>();
    if (!view)
        return 0;
    follow(view, &ListViewBridge::clock_changed);
    return view->clock();
}

int Words::refresh_interval() const {
    auto* view = global_of<ListViewBridge>();
    if (!view)
        return 0;
    follow(view, &ListViewBridge::refresh_interval_changed);
    return view->refresh_interval();
}

// Defines a member that forwards one argument to the free function of the same name. The call must
// stay qualified, or the member would find itself and recurse.
#define TARNIK_WORDS_FORWARD(name, type)                                                           \
    QString Words::name(type v) const {                                                            \
        depend_on_language();                                                                      \
        return tarnik::ui::name(v);                                                                \
    }
TARNIK_WORDS_FORWARD(words_duration, int)
TARNIK_WORDS_FORWARD(words_ago, int)
TARNIK_WORDS_FORWARD(words_day_count, int)
TARNIK_WORDS_FORWARD(words_hours_minutes, int)
TARNIK_WORDS_FORWARD(words_relative_day, int)
TARNIK_WORDS_FORWARD(words_hours_played, int)
TARNIK_WORDS_FORWARD(words_queue_extra, int)
TARNIK_WORDS_FORWARD(words_ping_quality, int)
#undef TARNIK_WORDS_FORWARD

QString Words::words_clock_time(int minutes) const {
    // The result is digits and a colon with nothing translated, so there is no language to depend
    // on; words_tenths and words_join_dot do without it for the same reason.
    return tarnik::ui::words_clock_time(minutes);
}

QString Words::words_tenths(int tenths) const {
    return tarnik::ui::words_tenths(tenths);
}

// Takes a double, the form of a JavaScript number, and lets case_of turn it into the table's
// number.
QString Words::words_weekday_name(double n) const {
    depend_on_language();
    return tarnik::ui::words_weekday_name(case_of(n));
}

QString Words::words_join_dot(const QString& a, const QString& b) const {
    return tarnik::ui::words_join_dot(a, b);
}

QString Words::words_server_state(const ServerRow& row, bool with_duration) const {
    depend_on_language();
    const ServerRowFields r = fields_of(row);
    // Only a row that can show a duration follows the clock: every state
    // but these reads as not responding, with its duration.
    const auto state = static_cast<QueryState>(r.state);
    const bool timed = with_duration && r.answered && state != QueryState::Checking &&
                       state != QueryState::Online && state != QueryState::UnreadableReply;
    // The 0 passed for an untimed row is never used for its text, since the free function settles
    // on one of the fixed texts first. A state given its own words there must also be excluded
    // from `timed`, or its row would follow the clock for nothing.
    return tarnik::ui::words_server_state(r, with_duration, timed ? clock() : 0);
}

QString Words::words_reply_problem(ReplyProblem kind) const {
    depend_on_language();
    return tarnik::ui::words_reply_problem(static_cast<int>(kind));
}

QString Words::words_reply_problem_sentence(ReplyProblem kind) const {
    depend_on_language();
    return tarnik::ui::words_reply_problem_sentence(static_cast<int>(kind));
}

bool Words::words_row_stale(const ServerRow& row) const {
    const ServerRowFields r = fields_of(row);
    // Both getters run before the check, so even a row that isn't online follows the clock and the
    // interval.
    return tarnik::ui::words_row_stale(r, clock(), refresh_interval());
}

int Words::words_game_minute(const ServerRow& row) const {
    return tarnik::ui::words_game_minute(fields_of(row), clock());
}

int Words::words_reboot_countdown(const ServerRow& row) const {
    const ServerRowFields r = fields_of(row);
    // Only a row with a schedule counts down, so only it follows the clock.
    if (!tarnik::ui::words_has_reboot_schedule(r))
        return -1;
    // The clock is first read here, after the early return, which is what keeps rows without a
    // schedule from following it.
    return tarnik::ui::words_reboot_countdown(r, clock());
}

QString Words::words_column_name(SortOrder column) const {
    depend_on_language();
    return tarnik::ui::words_column_name(static_cast<int>(column));
}

QString Words::words_sort_order_name(SortOrder column, bool descending) const {
    depend_on_language();
    return tarnik::ui::words_sort_order_name(static_cast<int>(column), descending);
}

QString Words::words_sort_direction_name(SortOrder column, bool descending) const {
    depend_on_language();
    return tarnik::ui::words_sort_direction_name(static_cast<int>(column), descending);
}

QString Words::words_kind_name(ServerKind kind) const {
    depend_on_language();
    return tarnik::ui::words_kind_name(static_cast<int>(kind));
}

} // namespace tarnik::ui

/*
 * Turns the numbers of a server listing into words: sort keys and their directions, server types,
 * ages, countdowns and answer states. The free functions take plain integers and give out-of-range
 * values a fallback. The methods QML calls take enums, make the calling binding follow the
 * language, and cast to those integers, so the enums' values and the numbers in the switches must
 * stay in step.
 */
#include "ui/words/dw.hpp"

#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <cmath>

namespace tarnik::ui {

namespace {
constexpr const char* dw_ctx = "DW";

// Rounded to the nearest whole number, halves away from zero.
int rounded(double x) {
    return clamp_int(std::round(x));
}
} // namespace

QString dw_sort_key_name(int key) {
    switch (key) {
    case 1:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Name"));
    case 2:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Ping"));
    case 3:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Map"));
    case 4:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Recently wiped"));
    case 5:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Next reboot"));
    case 6:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Newest listing"));
    default:
        // Key 0 and unknown keys read as "Players".
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Players"));
    }
}

QString dw_sort_order_name(int key, bool descending) {
    // The starting pair serves key 5, the next reboot. The macros only mark the texts, so both
    // stay English until the chosen one is looked up at the end.
    const char* up = QT_TRANSLATE_NOOP("DW", "soonest first");
    const char* down = QT_TRANSLATE_NOOP("DW", "latest first");
    switch (key) {
    // Each key words its directions by what the value means: ascending ping is "fastest first",
    // ascending player count "fewest first".
    case 0:
        up = QT_TRANSLATE_NOOP("DW", "fewest first");
        down = QT_TRANSLATE_NOOP("DW", "most first");
        break;
    case 1:
    case 3:
        up = QT_TRANSLATE_NOOP("DW", "A to Z");
        down = QT_TRANSLATE_NOOP("DW", "Z to A");
        break;
    case 2:
        up = QT_TRANSLATE_NOOP("DW", "fastest first");
        down = QT_TRANSLATE_NOOP("DW", "slowest first");
        break;
    case 4:
    case 6:
        up = QT_TRANSLATE_NOOP("DW", "oldest first");
        down = QT_TRANSLATE_NOOP("DW", "newest first");
        break;
    default:
        break;
    }
    return tr_text(dw_ctx, descending ? down : up);
}

QString dw_server_type_name(int type) {
    // The position is the type's number. A name added at the end also needs the upper bound of 6
    // below raised, or it would read as "All".
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("DW", "All"),         QT_TRANSLATE_NOOP("DW", "PvE"),
        QT_TRANSLATE_NOOP("DW", "PvP"),         QT_TRANSLATE_NOOP("DW", "PvP zones"),
        QT_TRANSLATE_NOOP("DW", "Weekend PvP"), QT_TRANSLATE_NOOP("DW", "Roleplay"),
        QT_TRANSLATE_NOOP("DW", "Wipe")};
    return tr_text(dw_ctx, names[(type >= 1 && type <= 6) ? type : 0]);
}

QString dw_last_answer(int kind, int seconds) {
    // Kinds 1 and 3 turn the seconds into an age, kind 2 into a length of time. Other kinds give
    // an empty text.
    switch (kind) {
    case 1:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "checked {}"), {words_ago(seconds)});
    case 2:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "for {}"), {words_duration(seconds)});
    case 3:
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "last answered {}"), {words_ago(seconds)});
    default:
        return QString();
    }
}

QString dw_relative_date(int days) {
    // A negative number stands for a date that isn't known; 0 is a real value, today.
    if (days < 0)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "not set"));
    if (days == 0)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "today"));
    if (days == 1)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "yesterday"));
    // Days run up to 13, so weeks start at 2: 14 / 7 = 2.
    if (days <= 13)
        return tr_count(dw_ctx, "%n day ago", QT_TRANSLATE_N_NOOP("DW", "%n days ago"), days);
    // 45 days are 6.43 weeks and read as 6; 59 days read as 8 weeks.
    if (days <= 59)
        return tr_count(dw_ctx, "%n week ago", QT_TRANSLATE_N_NOOP("DW", "%n weeks ago"),
                        rounded(days / 7.0));
    // Starts at 60 / 30 = 2 months; 75 days are 2.5 and round up to 3.
    return tr_count(dw_ctx, "%n month ago", QT_TRANSLATE_N_NOOP("DW", "%n months ago"),
                    rounded(days / 30.0));
}

QString dw_countdown(int seconds) {
    if (seconds < 0)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "not set"));
    // Rounds up, so a started minute counts in full: 61 seconds are "in 2 min", and only 0 seconds
    // give "in 0 min". The limit is tested after rounding, so 3541 seconds become 60 minutes and
    // read "in 1 h".
    const double m = std::ceil(seconds / 60.0);
    if (m < 60)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "in {} min"),
                       {num(static_cast<long long>(m))});
    const double hours = std::floor(m / 60.0);
    // The minutes left over, 0 to 59. 3661 seconds round up to 62 minutes, which gives "in 1 h 2
    // min"; 7200 seconds leave 0, and the minutes are dropped.
    const double rest = std::fmod(m, 60.0);
    if (std::fabs(rest) < 1e-6)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "in {} h"),
                       {num(static_cast<long long>(hours))});
    return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "in {} h {} min"),
                   {num(static_cast<long long>(hours)), num(static_cast<long long>(rest))});
}

QString dw_listing_state(int state) {
    if (state == 1)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Online"));
    if (state == 2)
        return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Not responding"));
    // States other than 1 and 2 read as still being checked.
    return tr_text(dw_ctx, QT_TRANSLATE_NOOP("DW", "Checking"));
}

QString DW::dw_sort_key_name(DiscoverSort key) const {
    // Comes before the lookup in each of these methods, so that the binding is evaluated again
    // when the language changes. The namespace in the call below picks the free function instead
    // of this method.
    depend_on_language();
    return tarnik::ui::dw_sort_key_name(static_cast<int>(key));
}

QString DW::dw_sort_order_name(DiscoverSort key, bool descending) const {
    depend_on_language();
    return tarnik::ui::dw_sort_order_name(static_cast<int>(key), descending);
}

QString DW::dw_server_type_name(TypeChoice type) const {
    depend_on_language();
    return tarnik::ui::dw_server_type_name(static_cast<int>(type));
}

QString DW::dw_last_answer(DiscoverLastAnswer kind, int seconds) const {
    depend_on_language();
    return tarnik::ui::dw_last_answer(static_cast<int>(kind), seconds);
}

QString DW::dw_relative_date(int days) const {
    depend_on_language();
    return tarnik::ui::dw_relative_date(days);
}

QString DW::dw_countdown(int seconds) const {
    depend_on_language();
    return tarnik::ui::dw_countdown(seconds);
}

QString DW::dw_listing_state(DiscoverAnswer state) const {
    depend_on_language();
    return tarnik::ui::dw_listing_state(static_cast<int>(state));
}

} // namespace tarnik::ui

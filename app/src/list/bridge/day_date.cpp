#include "app/src/list/bridge/day_date.hpp"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <set>

namespace tarnik::app {

namespace {

// A run of ASCII digits, read as a number; none for anything else (a sign,
// a space, another script's digits, or too many digits to mean a day).
std::optional<int> digits(const QString& part, qsizetype max_length) {
    if (part.isEmpty() || part.size() > max_length)
        return std::nullopt;
    for (QChar c : part)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return part.toInt();
}

std::optional<CalendarDay> day_of(const QDate& d) {
    if (!d.isValid())
        return std::nullopt;
    return CalendarDay{d.year(), d.month(), d.day()};
}

} // namespace

std::optional<CalendarDay> parse_day_text(const QString& text, bool month_first) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const char* form : {"d MMM yyyy", "d MMMM yyyy", "yyyy-MM-dd"}) {
        // A pattern whose year reads below 1000 was a two-digit year
        // ("31-12-25"): the split below reads it as 2025.
        const QDate d = QDate::fromString(t, QString::fromLatin1(form));
        if (d.isValid() && d.year() >= 1000)
            return day_of(d);
    }
    static const QRegularExpression separators(QStringLiteral("[/.-]"));
    const QStringList parts = t.split(separators);
    if (parts.size() != 3)
        return std::nullopt;
    // Leading zeros are allowed, so the first two parts may be long; nine
    // digits still fit an int.
    const auto a = digits(parts[0], 9);
    const auto b = digits(parts[1], 9);
    std::optional<int> year;
    if (parts[2].size() == 4)
        year = digits(parts[2], 4);
    else if (parts[2].size() == 2)
        if (const auto y = digits(parts[2], 2))
            year = 2000 + *y;
    if (!a || !b || !year)
        return std::nullopt;
    return month_first ? day_of(QDate(*year, *a, *b)) : day_of(QDate(*year, *b, *a));
}

std::optional<std::int64_t> local_midnight(CalendarDay day) {
    const QDate date(day.year, day.month, day.day);
    if (!date.isValid())
        return std::nullopt;
    const std::int64_t utc_midnight = QDate(1970, 1, 1).daysTo(date) * 86'400LL;
    // Every offset from UTC the zone uses around that day; the local
    // midnights are the instants among "UTC midnight less an offset" whose
    // local time reads 00:00 of that day.
    std::set<long> offsets;
    for (std::int64_t h = -50; h <= 50; ++h) {
        const std::time_t at = static_cast<std::time_t>(utc_midnight + h * 3600);
        std::tm local{};
        if (localtime_r(&at, &local))
            offsets.insert(local.tm_gmtoff);
    }
    std::optional<std::int64_t> earliest;
    for (long offset : offsets) {
        const std::time_t at = static_cast<std::time_t>(utc_midnight - offset);
        std::tm local{};
        if (!localtime_r(&at, &local))
            continue;
        if (local.tm_year + 1900 != day.year || local.tm_mon + 1 != day.month ||
            local.tm_mday != day.day || local.tm_hour != 0 || local.tm_min != 0 ||
            local.tm_sec != 0)
            continue;
        const std::int64_t ms = static_cast<std::int64_t>(at) * 1000;
        if (!earliest || ms < *earliest)
            earliest = ms;
    }
    return earliest;
}

std::optional<std::int64_t> parse_day_date(const QString& text, bool month_first) {
    const auto day = parse_day_text(text, month_first);
    if (!day)
        return std::nullopt;
    return local_midnight(*day);
}

} // namespace tarnik::app

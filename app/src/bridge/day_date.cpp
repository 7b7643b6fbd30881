/*
 * Turns typed text into a day by trying the written forms first and three plain numbers second,
 * then gives that day's UTC midnight: "3 Mar 2025" becomes 1740960000000.
 */
#include "app/src/bridge/day_date.hpp"

#include <QDate>
#include <QRegularExpression>
#include <QTimeZone>

namespace tarnik::app {

std::optional<std::int64_t> parse_day_date(const QString& text, bool month_first) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDate day;
    for (const char* form : {"d MMM yyyy", "d MMMM yyyy", "yyyy-MM-dd"}) {
        day = QDate::fromString(t, QString::fromLatin1(form));
        if (day.isValid())
            break;
    }
    if (!day.isValid()) {
        static const QRegularExpression numbers(
            QStringLiteral("^(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})$"));
        const auto m = numbers.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const int year = m.captured(3).toInt();
        // "03/04/2025" is 4 March with month_first and 3 April without. QDate checks the ranges,
        // so a month of 13 ends as none.
        day = month_first ? QDate(year, a, b) : QDate(year, b, a);
        if (!day.isValid())
            return std::nullopt;
    }
    return day.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch();
}

} // namespace tarnik::app

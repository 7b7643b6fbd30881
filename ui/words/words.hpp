#pragma once
// Words: the general word catalogue (durations, ages, days, clock times,
// hours played, ping quality) and the words of one saved server (answer
// state, in-game clock, reboot countdown, columns and sort orders).

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString words_duration(int seconds);
QString words_ago(int seconds);
QString words_day_count(int seconds);
QString words_hours_minutes(int seconds);
QString words_clock_time(int minutes);
QString words_relative_day(int days);
QString words_weekday_name(int n);
QString words_tenths(int tenths);
QString words_hours_played(int tenths);
QString words_queue_extra(int count);
QString words_ping_quality(int ms);
QString words_join_dot(const QString& a, const QString& b);

// `clock` and `refresh_interval` are ListViewBridge's.
QString words_server_state(const ServerRowFields& row, bool with_duration, int clock);
QString words_reply_problem(int kind);
QString words_reply_problem_sentence(int kind);
bool words_row_stale(const ServerRowFields& row, int clock, int refresh_interval);
int words_game_minute(const ServerRowFields& row, int clock);
// Whether the row has a reboot schedule to count down: an interval and a
// known reboot time (the list marks an unknown one with a negative next
// reboot).
bool words_has_reboot_schedule(const ServerRowFields& row);
// Seconds to the next reboot, -1 without a schedule.
int words_reboot_countdown(const ServerRowFields& row, int clock);
// Seconds from `at` to `clock`, 0 for a time ahead of the clock.
int words_age(int clock, int at);
QString words_column_name(int column);
QString words_sort_order_name(int column, bool descending);
QString words_sort_direction_name(int column, bool descending);
QString words_kind_name(int kind);

class Words : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Words(QQmlEngine* engine);
    static Words* create(QQmlEngine* engine, QJSEngine*) { return new Words(engine); }

    // A text a part has translated with qsTr, its "{}" filled with `args`
    // in order in one pass, so that an argument's own braces stay as they
    // are: the interface's one way to fill a text with several arguments.
    Q_INVOKABLE QString words_fill(const QString& text, const QStringList& args) const {
        return fill_placeholders(text, args, 1);
    }
    Q_INVOKABLE QString words_duration(int seconds) const;
    Q_INVOKABLE QString words_ago(int seconds) const;
    Q_INVOKABLE QString words_day_count(int seconds) const;
    Q_INVOKABLE QString words_hours_minutes(int seconds) const;
    Q_INVOKABLE QString words_clock_time(int minutes) const;
    Q_INVOKABLE QString words_relative_day(int days) const;
    Q_INVOKABLE QString words_weekday_name(double n) const;
    Q_INVOKABLE QString words_tenths(int tenths) const;
    Q_INVOKABLE QString words_hours_played(int tenths) const;
    Q_INVOKABLE QString words_queue_extra(int count) const;
    Q_INVOKABLE QString words_ping_quality(int ms) const;
    Q_INVOKABLE QString words_join_dot(const QString& a, const QString& b) const;

    Q_INVOKABLE QString words_server_state(const tarnik::ui::ServerRow& row,
                                           bool with_duration) const;
    Q_INVOKABLE QString
    words_reply_problem(tarnik::ui::reply_problem_enum::ReplyProblem kind) const;
    Q_INVOKABLE QString
    words_reply_problem_sentence(tarnik::ui::reply_problem_enum::ReplyProblem kind) const;
    Q_INVOKABLE bool words_row_stale(const tarnik::ui::ServerRow& row) const;
    Q_INVOKABLE int words_game_minute(const tarnik::ui::ServerRow& row) const;
    Q_INVOKABLE int words_reboot_countdown(const tarnik::ui::ServerRow& row) const;
    Q_INVOKABLE QString words_column_name(tarnik::ui::sort_order_enum::SortOrder column) const;
    Q_INVOKABLE QString words_sort_order_name(tarnik::ui::sort_order_enum::SortOrder column,
                                              bool descending) const;
    Q_INVOKABLE QString words_sort_direction_name(tarnik::ui::sort_order_enum::SortOrder column,
                                                  bool descending) const;
    Q_INVOKABLE QString words_kind_name(tarnik::ui::server_kind_enum::ServerKind kind) const;

private:
    int clock() const;
    int refresh_interval() const;
};

} // namespace tarnik::ui

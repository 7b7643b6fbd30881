/*
 * Turns a saved server's numbers and flags into translated phrases, one text per call, with
 * nothing remembered between calls. The clock comes in as an argument, so texts worked out for the
 * same tick agree on their ages. The ping texts take the translations of the part that asks for
 * them. The two state functions test their cases in order and return at the first that holds, so
 * the order of the tests is the order of importance, and it differs between row and card.
 */
#include "ui/table/row_words.hpp"

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

namespace tarnik::ui {

namespace {

// Must equal the literal inside the QT_TRANSLATE_NOOP beside each use: the macro only marks the
// text for extraction, while the lookup at run time goes by this name.
constexpr const char* row_words_table_ctx = "TableRow";
constexpr const char* row_words_card_ctx = "Card";

} // namespace

QString server_ping_word(int ms, ServerWordsOf of) {
    if (ms >= 0)
        return words_ping_quality(ms);
    if (of == ServerWordsOf::Card)
        return tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "no ping"));
    return tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "no ping"));
}

QString server_ping_ms(int ms, ServerWordsOf of) {
    // Below 0 there is no ping and so no lone unit; 0 counts as a ping.
    if (ms < 0)
        return QString();
    const QString unit = of == ServerWordsOf::Card
                             ? tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "ms"))
                             : tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "ms"));
    return num(ms) + QLatin1Char(' ') + unit;
}

QString table_row_reboot_text(int seconds) {
    if (seconds < 0)
        return tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "No schedule set"));
    return words_hours_minutes(seconds);
}

QString table_row_status_note(const ServerRowFields& row, int clock, int refresh_interval) {
    const auto state = static_cast<QueryState>(row.state);
    if (state == QueryState::NotResponding) {
        // Without an answer there is no last_answer to count from, so the row's note stays empty
        // where the card says "never answered".
        if (!row.answered)
            return QString();
        const int silent = words_age(clock, row.last_answer);
        // Up to 3599 s the note says when the last answer came; from 3600 s, a full hour, it says
        // how long the silence has lasted.
        if (silent <= 3599)
            return tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "last answered {}"),
                           {words_ago(silent)});
        return tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "for {}"),
                       {words_day_count(silent)});
    }
    if (state == QueryState::UnreadableReply)
        return words_reply_problem(row.reply_problem);
    // Reached only when the server is neither silent nor unreadable, so those notes win over a
    // refresh under way. On the card a refresh wins over silence.
    if (row.refreshing)
        return tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "refreshing…"));
    if (row.has_values &&
        (state == QueryState::Checking || words_row_stale(row, clock, refresh_interval)))
        return tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "updated {}"),
                       {words_ago(words_age(clock, row.last_refresh))});
    return QString();
}

QString table_row_extras(const QString& map, int game_minute, int days_since_played,
                         int hours_played) {
    QString clock;
    if (game_minute >= 0) {
        // Day runs from 300 (05:00) to 1139 (18:59), both included; 1140 is night.
        // ServerRowFacts::update uses the same bounds, and the two must change together.
        const bool day = game_minute >= 300 && game_minute <= 1139;
        clock = words_clock_time(game_minute) + QLatin1Char(' ') +
                (day ? tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "day"))
                     : tr_text(row_words_table_ctx, QT_TRANSLATE_NOOP("TableRow", "night")));
    }
    QString played = words_relative_day(days_since_played);
    // The hours played are a figure with a bare " h" after it: the Words
    // duration "{} h" says how long ago, which a translation may word
    // differently from an amount of play.
    if (hours_played > 0)
        played += QStringLiteral(", ") + words_tenths(hours_played) + QStringLiteral(" h");
    return words_join_dot(words_join_dot(map, clock), played);
}

QString card_state_words(const ServerRowFields& row, int clock) {
    const auto state = static_cast<QueryState>(row.state);
    if (state == QueryState::UnreadableReply)
        return tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "Unreadable reply: {}"),
                       {words_reply_problem(row.reply_problem)});
    if (row.refreshing)
        return tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "refreshing…"));
    if (state == QueryState::NotResponding) {
        if (!row.answered)
            return tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "never answered"));
        return tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "last answered {}"),
                       {words_ago(words_age(clock, row.last_answer))});
    }
    // Unlike the row's note, the age shows here whether or not the figures are stale.
    if (row.has_values)
        return tr_text(row_words_card_ctx, QT_TRANSLATE_NOOP("Card", "updated {}"),
                       {words_ago(words_age(clock, row.last_refresh))});
    return QString();
}

} // namespace tarnik::ui

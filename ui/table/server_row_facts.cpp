/*
 * Keeps the values a row or card displays in step with four inputs: the record, the clock, the
 * refresh interval and the language. A setter ignores an equal value; otherwise it stores the new
 * one, emits its own signal and calls update(). That builds a whole new Facts beside the old one
 * and announces it only if the two differ. The ages stay outside Facts, so a tick that moves
 * nothing else doesn't make the bindings read every text again.
 */
#include "ui/table/server_row_facts.hpp"

#include "ui/table/row_words.hpp"
#include "ui/words/records.hpp"
#include "ui/words/words.hpp"

namespace tarnik::ui {

ServerRowFacts::ServerRowFacts(QObject* parent) : QObject(parent) {
    // Works the facts out from a default record, so that the first reader finds "—" for the
    // players, say, and not an empty text.
    update(true);
}

void ServerRowFacts::set_server(const ServerRow& server) {
    if (server == server_)
        return;
    server_ = server;
    emit server_changed();
    update(true);
}

void ServerRowFacts::set_clock(int clock) {
    if (clock == clock_)
        return;
    clock_ = clock;
    emit clock_changed();
    update(false);
}

void ServerRowFacts::set_refresh_interval(int seconds) {
    if (seconds == refresh_interval_)
        return;
    refresh_interval_ = seconds;
    emit inputs_changed();
    update(false);
}

void ServerRowFacts::set_language(int language) {
    if (language == language_)
        return;
    language_ = language;
    emit inputs_changed();
    // The record is the same but its texts aren't, so none may be carried over from the old
    // language.
    update(true);
}

void ServerRowFacts::update(bool words_moved) {
    const ServerRow& s = server_;
    const ServerRowFields r = fields_of(s);

    const int answer_age = words_age(clock_, s.last_answer);
    const int update_age = words_age(clock_, s.last_refresh);

    Facts f;
    f.figures_stale = words_row_stale(r, clock_, refresh_interval_);
    f.in_game_minutes = words_game_minute(r, clock_);
    // An unknown time, -1, falls outside the range and so isn't day.
    f.in_game_day = f.in_game_minutes >= 300 && f.in_game_minutes <= 1139;
    f.reboot_in_seconds = words_reboot_countdown(r, clock_);
    if (words_moved) {
        f.players_text = s.players < 0 ? QStringLiteral("—")
                                       : QString::number(s.players) + QLatin1Char('/') +
                                             QString::number(s.max_players);
        if (s.queue > 0)
            f.queue_text = words_queue_extra(s.queue);
        f.state_word = words_server_state(r, false, clock_);
        f.subline = words_join_dot(words_join_dot(s.label, s.version), s.dlc_names);
        f.card_subline = words_join_dot(words_join_dot(s.map, s.label), s.version);
        f.ping_word = server_ping_word(s.ping, ServerWordsOf::TableRow);
        f.ping_ms = server_ping_ms(s.ping, ServerWordsOf::TableRow);
        f.card_ping_word = server_ping_word(s.ping, ServerWordsOf::Card);
        f.card_ping_ms = server_ping_ms(s.ping, ServerWordsOf::Card);
        f.played_day = words_relative_day(s.days_since_played);
        f.hours_played_text = words_hours_played(s.hours_played);
    } else {
        // A tick of the clock: what the record alone says stays as it was.
        f.players_text = f_.players_text;
        // `f` starts out with empty texts, so one not copied here would vanish at the next tick. A
        // field worked out only in the branch above needs its line here too.
        f.queue_text = f_.queue_text;
        f.state_word = f_.state_word;
        f.subline = f_.subline;
        f.card_subline = f_.card_subline;
        f.ping_word = f_.ping_word;
        f.ping_ms = f_.ping_ms;
        f.card_ping_word = f_.card_ping_word;
        f.card_ping_ms = f_.card_ping_ms;
        f.played_day = f_.played_day;
        f.hours_played_text = f_.hours_played_text;
    }
    if (f.in_game_minutes >= 0)
        f.clock_text = words_clock_time(f.in_game_minutes);
    f.state_words = words_server_state(r, true, clock_);
    f.status_note = table_row_status_note(r, clock_, refresh_interval_);
    f.card_state_line = card_state_words(r, clock_);
    const QString extras =
        table_row_extras(s.map, f.in_game_minutes, s.days_since_played, s.hours_played);
    f.narrow_subline =
        words_join_dot(words_join_dot(words_join_dot(s.label, extras), s.version), s.dlc_names);
    f.reboot_text = table_row_reboot_text(f.reboot_in_seconds);

    const bool ages_moved = answer_age != answer_age_ || update_age != update_age_;
    answer_age_ = answer_age;
    update_age_ = update_age;
    // Compared before the move, which leaves `f` unfit to compare; the result is kept for the
    // signal below.
    const bool facts_moved = !(f == f_);
    if (facts_moved)
        f_ = std::move(f);
    // Signals go out once the ages and facts are both stored, so a handler of either reads a
    // matching set.
    if (ages_moved)
        emit ages_changed();
    if (facts_moved)
        emit facts_changed();
}

} // namespace tarnik::ui

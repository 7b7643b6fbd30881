/*
 * Builds the presence texts in free functions that look them up in the "Presence" context, filling
 * in a caller's text or a player count where the sentence has a place for it. The methods of the
 * QML singleton add a depend_on_language() call and pass their arguments on unchanged.
 */
#include "ui/words/presence.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// Used for the lookup at run time. The marking macros repeat the literal because lupdate reads the
// source text and needs the context written out; the two must stay equal.
constexpr const char* presence_ctx = "Presence";
}

// {} takes the text and %n the count: "Night" with 5 gives "Night | 5 players" in English, and
// with 1 "Night | 1 player".
QString presence_players_line(const QString& text, int count) {
    return tr_count(presence_ctx, "{} | %n player",
                    QT_TRANSLATE_N_NOOP("Presence", "{} | %n players"), count, {text});
}

QString presence_browsing() {
    return tr_text(presence_ctx, QT_TRANSLATE_NOOP("Presence", "Browsing servers"));
}

QString presence_playing_on(const QString& text) {
    return tr_text(presence_ctx, QT_TRANSLATE_NOOP("Presence", "Playing on {}"), {text});
}

QString presence_game_name() {
    return tr_text(presence_ctx, QT_TRANSLATE_NOOP("Presence", "DayZ"));
}

QString presence_app_name() {
    return tr_text(presence_ctx, QT_TRANSLATE_NOOP("Presence", "Tarnik"));
}

QString presence_in_app() {
    return tr_text(presence_ctx, QT_TRANSLATE_NOOP("Presence", "In Tarnik"));
}

QString Presence::presence_players_line(const QString& text, int count) const {
    depend_on_language();
    return tarnik::ui::presence_players_line(text, count);
}

QString Presence::presence_browsing() const {
    depend_on_language();
    return tarnik::ui::presence_browsing();
}

QString Presence::presence_playing_on(const QString& text) const {
    depend_on_language();
    return tarnik::ui::presence_playing_on(text);
}

QString Presence::presence_game_name() const {
    depend_on_language();
    return tarnik::ui::presence_game_name();
}

QString Presence::presence_app_name() const {
    depend_on_language();
    return tarnik::ui::presence_app_name();
}

QString Presence::presence_in_app() const {
    depend_on_language();
    return tarnik::ui::presence_in_app();
}

} // namespace tarnik::ui

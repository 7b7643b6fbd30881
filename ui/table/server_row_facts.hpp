#pragma once
// ServerRowFacts: what a table row or a card shows of its saved-server
// record, worked out here from the record, the interface clock, the refresh
// interval and the language. The rows' bindings only read these
// properties: a QML binding that calls into C++ makes script objects for
// the call and its record on every evaluation, and with a row remade for
// another record on every scrolled line those made the garbage collector
// stop the window thread for a frame and more, in the middle of a list
// update as often as not.

#include "ui/bridge/record_values.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerRowFacts : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // What the facts follow, bound by the row's QML.
    Q_PROPERTY(tarnik::ui::ServerRow server READ server WRITE set_server NOTIFY server_changed)
    Q_PROPERTY(int clock READ clock WRITE set_clock NOTIFY clock_changed)
    Q_PROPERTY(
        int refresh_interval READ refresh_interval WRITE set_refresh_interval NOTIFY inputs_changed)
    // CatalogueBase.language: the words are made again when it moves.
    Q_PROPERTY(int language READ language WRITE set_language NOTIFY inputs_changed)

    // Seconds since the last answer and since the last update, kept in the
    // 32-bit range; a time ahead of the clock counts as now. They move with
    // every tick of the clock, so they announce themselves apart.
    Q_PROPERTY(int answer_age READ answer_age NOTIFY ages_changed)
    Q_PROPERTY(int update_age READ update_age NOTIFY ages_changed)

    Q_PROPERTY(bool figures_stale READ figures_stale NOTIFY facts_changed)
    // The in-game time in minutes after midnight, -1 unknown.
    Q_PROPERTY(int in_game_minutes READ in_game_minutes NOTIFY facts_changed)
    Q_PROPERTY(bool in_game_day READ in_game_day NOTIFY facts_changed)
    // Seconds to the next reboot, -1 without a schedule (the details pane
    // asks the same rule).
    Q_PROPERTY(int reboot_in_seconds READ reboot_in_seconds NOTIFY facts_changed)

    Q_PROPERTY(QString players_text READ players_text NOTIFY facts_changed)
    Q_PROPERTY(QString queue_text READ queue_text NOTIFY facts_changed)
    Q_PROPERTY(QString clock_text READ clock_text NOTIFY facts_changed)
    // The answer state as a word, and with how long a server has been silent.
    Q_PROPERTY(QString state_word READ state_word NOTIFY facts_changed)
    Q_PROPERTY(QString state_words READ state_words NOTIFY facts_changed)
    // The second line of the table's Status cell, and a card's state line.
    Q_PROPERTY(QString status_note READ status_note NOTIFY facts_changed)
    Q_PROPERTY(QString card_state_line READ card_state_line NOTIFY facts_changed)
    // The table's subline beside the kind tag, with the Map, In-game and
    // Played columns' words for a table too narrow to show them; a card's.
    Q_PROPERTY(QString subline READ subline NOTIFY facts_changed)
    Q_PROPERTY(QString narrow_subline READ narrow_subline NOTIFY facts_changed)
    Q_PROPERTY(QString card_subline READ card_subline NOTIFY facts_changed)
    // The ping's quality word and milliseconds, in a table row's words and
    // in a card's (each part has its own translations).
    Q_PROPERTY(QString ping_word READ ping_word NOTIFY facts_changed)
    Q_PROPERTY(QString ping_ms READ ping_ms NOTIFY facts_changed)
    Q_PROPERTY(QString card_ping_word READ card_ping_word NOTIFY facts_changed)
    Q_PROPERTY(QString card_ping_ms READ card_ping_ms NOTIFY facts_changed)
    Q_PROPERTY(QString reboot_text READ reboot_text NOTIFY facts_changed)
    Q_PROPERTY(QString played_day READ played_day NOTIFY facts_changed)
    Q_PROPERTY(QString hours_played_text READ hours_played_text NOTIFY facts_changed)

public:
    explicit ServerRowFacts(QObject* parent = nullptr);

    const ServerRow& server() const { return server_; }
    void set_server(const ServerRow& server);
    int clock() const { return clock_; }
    void set_clock(int clock);
    int refresh_interval() const { return refresh_interval_; }
    void set_refresh_interval(int seconds);
    int language() const { return language_; }
    void set_language(int language);

    int answer_age() const { return answer_age_; }
    int update_age() const { return update_age_; }
    bool figures_stale() const { return f_.figures_stale; }
    int in_game_minutes() const { return f_.in_game_minutes; }
    bool in_game_day() const { return f_.in_game_day; }
    int reboot_in_seconds() const { return f_.reboot_in_seconds; }
    QString players_text() const { return f_.players_text; }
    QString queue_text() const { return f_.queue_text; }
    QString clock_text() const { return f_.clock_text; }
    QString state_word() const { return f_.state_word; }
    QString state_words() const { return f_.state_words; }
    QString status_note() const { return f_.status_note; }
    QString card_state_line() const { return f_.card_state_line; }
    QString subline() const { return f_.subline; }
    QString narrow_subline() const { return f_.narrow_subline; }
    QString card_subline() const { return f_.card_subline; }
    QString ping_word() const { return f_.ping_word; }
    QString ping_ms() const { return f_.ping_ms; }
    QString card_ping_word() const { return f_.card_ping_word; }
    QString card_ping_ms() const { return f_.card_ping_ms; }
    QString reboot_text() const { return f_.reboot_text; }
    QString played_day() const { return f_.played_day; }
    QString hours_played_text() const { return f_.hours_played_text; }

signals:
    void server_changed();
    void clock_changed();
    void inputs_changed();
    void ages_changed();
    void facts_changed();

private:
    struct Facts {
        bool figures_stale = true;
        int in_game_minutes = -1;
        bool in_game_day = false;
        int reboot_in_seconds = -1;
        QString players_text;
        QString queue_text;
        QString clock_text;
        QString state_word;
        QString state_words;
        QString status_note;
        QString card_state_line;
        QString subline;
        QString narrow_subline;
        QString card_subline;
        QString ping_word;
        QString ping_ms;
        QString card_ping_word;
        QString card_ping_ms;
        QString reboot_text;
        QString played_day;
        QString hours_played_text;
        bool operator==(const Facts&) const = default;
    };

    // Works the facts out again and announces those that moved; what the
    // record alone says only when `words_moved` (a new record or language),
    // not on a tick of the clock.
    void update(bool words_moved);

    ServerRow server_;
    int clock_ = 0;
    int refresh_interval_ = 30;
    int language_ = 0;
    int answer_age_ = 0;
    int update_age_ = 0;
    Facts f_;
};

} // namespace tarnik::ui

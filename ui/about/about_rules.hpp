#pragma once
// The About page's decisions: the update status card by the update state
// (its icon and colours, headline, detail, the foot's check line, which
// parts and buttons exist), the track descriptions and what Return does.
// AboutScreen.qml binds to the answers; tests call the functions without a
// window.

#include "ui/bridge/enums/about_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// What the status card reads of UpdatesBridge, and the interface clock.
struct AboutInput {
    int state = 0;
    int track = 0;
    QString running;
    QString new_version;
    bool has_notes = false;
    QString failure;
    // What the failure stopped (an UpdateFailure).
    int failed_step = 0;
    // The chosen track's newest version that no check has found yet, when
    // newer than the running one.
    QString newer_on_track;
    int older_track = 0;
    QString older_version;
    // The version taken back at the AppImage, newer than the running one,
    // and why in a player's words; empty for none.
    QString taken_back;
    QString taken_back_why;
    long long clock = 0;
    // -1: never.
    long long last_check = -1;
    long long last_answer = -1;
    // The maker's site, as its texts name it.
    QString host;
};

class AboutStatus {
    Q_GADGET
    QML_VALUE_TYPE(aboutStatus)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(tarnik::ui::about_tone_enum::AboutTone icon_tone MEMBER icon_tone)
    Q_PROPERTY(tarnik::ui::about_tone_enum::AboutTone frame_tone MEMBER frame_tone)
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QString detail MEMBER detail)
    // The foot's "Checked {}" line; empty for none.
    Q_PROPERTY(QString check_line MEMBER check_line)
    Q_PROPERTY(bool progress MEMBER progress)
    Q_PROPERTY(bool notes MEMBER notes)
    Q_PROPERTY(bool check_now MEMBER check_now)
    Q_PROPERTY(bool checking MEMBER checking)
    Q_PROPERTY(bool cancel MEMBER cancel)
    Q_PROPERTY(bool later MEMBER later)
    Q_PROPERTY(bool restart MEMBER restart)
    Q_PROPERTY(bool open_log MEMBER open_log)
    Q_PROPERTY(bool try_again MEMBER try_again)
    Q_PROPERTY(bool undo MEMBER undo)

public:
    QString icon;
    AboutTone icon_tone = AboutTone::Neutral;
    AboutTone frame_tone = AboutTone::Neutral;
    QString headline;
    QString detail;
    QString check_line;
    bool progress = false;
    bool notes = false;
    bool check_now = false;
    bool checking = false;
    bool cancel = false;
    bool later = false;
    bool restart = false;
    bool open_log = false;
    bool try_again = false;
    bool undo = false;
    bool operator==(const AboutStatus&) const = default;
};

AboutStatus about_status(const AboutInput& in);

// A failure's text as the first sentence of a detail: its first letter
// upper-cased, a full stop after it unless it ends a sentence already.
QString about_failure_sentence(const QString& failure);

// Who a track is for: "Everyone. The tested release." for live and any
// value but beta and test.
QString track_words_description(int track);

// Return restarts into the ready update, and only then.
bool about_return_restarts(int key, UpdateState state);

class AboutRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AboutRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static AboutRules* create(QQmlEngine* engine, QJSEngine*) { return new AboutRules(engine); }

    // Reads UpdatesBridge and the interface clock, following each.
    Q_INVOKABLE tarnik::ui::AboutStatus status() const;
    // The page's column: min(W − 40, 960), never below 0.
    Q_INVOKABLE double column_width(double page_width) const;
    Q_INVOKABLE QString track_description(double track) const {
        depend_on_language();
        return track_words_description(static_cast<int>(track));
    }
    Q_INVOKABLE bool return_restarts(int key,
                                     tarnik::ui::update_state_enum::UpdateState state) const {
        return about_return_restarts(key, state);
    }
};

} // namespace tarnik::ui

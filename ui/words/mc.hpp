/*
 * State flows one way through Mc and requests the other. Posted values land in its properties, and
 * a sentence method copies them into an McState for the free functions, which therefore need no
 * QObject or engine. Requests from QML go through Mc's invokable callbacks to the McActions object
 * given to set_actions.
 */
#pragma once
// Mc: the state of the installed-mods check, as the bridge posts it, and the
// sentences made from it.

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/bridge/typed_property.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// A plain snapshot with a field for each posted property of Mc, under the same name. The two lists
// and the copy in tracked_state have to change together.
struct McState {
    int check_phase = 0;
    int libraries_reading = 0;
    int check_day = 0;
    // Both texts arrive already formatted; the sentences insert them unchanged.
    QString check_date_text;
    QString check_time_text;
    int installed_count = 0;
    // The total found, including those not named: 5 found fills the three names and leaves 2 for
    // unlisted_more.
    int unlisted_found = 0;
    QString unlisted_name_1, unlisted_name_2, unlisted_name_3;
    int unlisted_more = 0;
    // From 1 up, this takes precedence over unlisted_found in the summary.
    int unreadable_library_count = 0;
    QString unreadable_library_1, unreadable_library_2, unreadable_library_3;
    int unreadable_library_more = 0;
};

QString mc_join_names(int count, const QString& a, const QString& b, const QString& c, int more);
QString mc_unlisted_names(const McState& s);
QString mc_installed_count(const McState& s);
QString mc_checked_when(const McState& s);
QString mc_found_unlisted_mods(const McState& s);
QString mc_mod_check_summary(const McState& s);

// The check's three callbacks, each sent to the installed-mods check service.
class McActions {
public:
    // Virtual so that an implementation can be deleted through a McActions pointer.
    virtual ~McActions() = default;
    virtual void check_now() = 0;
    virtual void look_for_steam() = 0;
    virtual void get_steam() = 0;
};

// The QML global Mc: the installed-mods check's state as posted, its sentences and callbacks.
class Mc : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(tarnik::ui::check_phase_enum::CheckPhase, check_phase,
                  tarnik::ui::check_phase_enum::CheckPhase::NotStarted)
    TARNIK_POSTED(int, libraries_reading, 0)
    // 0 the check ran today, 1 yesterday, 2 earlier.
    TARNIK_POSTED(int, check_day, 0)
    TARNIK_POSTED(QString, check_date_text)
    TARNIK_POSTED(QString, check_time_text)
    TARNIK_POSTED(int, installed_count, 0)
    TARNIK_POSTED(int, unlisted_found, 0)
    TARNIK_POSTED(QString, unlisted_name_1)
    TARNIK_POSTED(QString, unlisted_name_2)
    TARNIK_POSTED(QString, unlisted_name_3)
    TARNIK_POSTED(int, unlisted_more, 0)
    TARNIK_POSTED(int, unreadable_library_count, 0)
    TARNIK_POSTED(QString, unreadable_library_1)
    TARNIK_POSTED(QString, unreadable_library_2)
    TARNIK_POSTED(QString, unreadable_library_3)
    TARNIK_POSTED(int, unreadable_library_more, 0)

public:
    explicit Mc(QQmlEngine* engine) : CatalogueBase(engine) {}
    // The QML engine makes the singleton through this function, because the constructor needs an
    // argument.
    static Mc* create(QQmlEngine* engine, QJSEngine*) { return new Mc(engine); }

    // Mc shares ownership, so the object lives at least as long as Mc holds it. Setting it again
    // replaces the earlier one.
    void set_actions(std::shared_ptr<McActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE QString mc_mod_check_summary() const;
    Q_INVOKABLE QString mc_found_unlisted_mods() const;
    Q_INVOKABLE QString mc_checked_when() const;
    Q_INVOKABLE QString mc_installed_count() const;
    Q_INVOKABLE QString mc_unlisted_names() const;
    Q_INVOKABLE QString mc_join_names(int count, const QString& a, const QString& b,
                                      const QString& c, int more) const;

    // Does nothing until actions are set, so QML may call it at any time; the two callbacks below
    // follow the same rule.
    Q_INVOKABLE void check_now() {
        if (actions_)
            actions_->check_now();
    }
    Q_INVOKABLE void look_for_steam() {
        if (actions_)
            actions_->look_for_steam();
    }
    Q_INVOKABLE void get_steam() {
        if (actions_)
            actions_->get_steam();
    }

private:
    // The properties, read so that the calling binding follows them.
    McState tracked_state() const;

    // Null until set_actions is called.
    std::shared_ptr<McActions> actions_;
};

} // namespace tarnik::ui

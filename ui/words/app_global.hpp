#pragma once
// App: what any screen may show (the shown Steam account and Steam's state,
// whether DayZ runs, the transient notice, the crash notice, the ready update,
// the version) and the words of the transient notice. The services' posts
// set the properties; the three callbacks go to the maintenance and updates
// services.

#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/bridge/typed_property.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

QString app_toast_message(int kind, const QString& text);
bool app_toast_failed(int kind);

// The three callbacks of App: the crash notice's "Dismiss" and "See why"
// and the status line's "Restart and update".
class AppActions {
public:
    virtual ~AppActions() = default;
    virtual void dismiss_crash() = 0;
    virtual void notice_restart_and_update() = 0;
    // Loads the last session's report and opens the Maintenance page.
    virtual void show_crash_details() = 0;
};

class App : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(QString, account_initial)
    TARNIK_POSTED(QString, account_name)
    TARNIK_POSTED(int, crash_notice_seconds, 0)
    TARNIK_POSTED(QString, crash_notice_mod)
    TARNIK_POSTED(QString, crash_notice_time)
    TARNIK_POSTED(bool, crash_notice_shown, false)
    TARNIK_POSTED(bool, dayz_running, false)
    // Mods download or wait in Steam's queue: a restart of Steam is refused.
    TARNIK_POSTED(bool, mods_busy, false)
    // The transient notice: its kind (None: no notice) and detail text.
    Q_PROPERTY(
        tarnik::ui::toast_kind_enum::ToastKind toast_kind READ toast_kind NOTIFY toast_kind_changed)
    Q_PROPERTY(QString toast_text READ toast_text NOTIFY toast_text_changed)
    Q_PROPERTY(bool toast_failed READ toast_failed NOTIFY toast_kind_changed)
    Q_PROPERTY(QString toast_message READ toast_message NOTIFY toast_message_changed)
    TARNIK_POSTED(tarnik::ui::steam_state_enum::SteamState, steam_state,
                  tarnik::ui::steam_state_enum::SteamState::NotRunning)
    TARNIK_POSTED(QString, signed_in_account)
    TARNIK_POSTED(QString, switching_to)
    TARNIK_POSTED(QString, ready_version)
    // A downloaded update that couldn't be installed, for the status line,
    // and why (text from the services, with paths: shown as plain text);
    // empty while none is said.
    TARNIK_POSTED(QString, failed_update_version)
    TARNIK_POSTED(QString, update_failure)
    TARNIK_POSTED(QString, version)

public:
    explicit App(QQmlEngine* engine);
    static App* create(QQmlEngine* engine, QJSEngine*) { return new App(engine); }

    void set_actions(std::shared_ptr<AppActions> actions) { actions_ = std::move(actions); }

    ToastKind toast_kind() const { return toast_kind_; }
    void post_toast_kind(ToastKind kind);
    QString toast_text() const { return toast_text_; }
    void post_toast_text(const QString& text);
    bool toast_failed() const { return app_toast_failed(static_cast<int>(toast_kind_)); }
    QString toast_message() const {
        return app_toast_message(static_cast<int>(toast_kind_), toast_text_);
    }

    Q_INVOKABLE void dismiss_crash() {
        if (actions_)
            actions_->dismiss_crash();
    }
    Q_INVOKABLE void notice_restart_and_update() {
        if (actions_)
            actions_->notice_restart_and_update();
    }
    Q_INVOKABLE void show_crash_details() {
        if (actions_)
            actions_->show_crash_details();
    }

signals:
    void toast_kind_changed();
    void toast_text_changed();
    void toast_message_changed();

private:
    ToastKind toast_kind_ = ToastKind::None;
    QString toast_text_;
    std::shared_ptr<AppActions> actions_;
};

} // namespace tarnik::ui

#pragma once
// App: what any screen may show (the shown Steam account and Steam's state,
// whether DayZ runs, the transient notice, the crash notice, the ready update,
// the version) and the words of the transient notice. The interface bridge
// sets the plain properties and connects the three callback signals.

#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString app_toast_message(int kind, const QString& text);
bool app_toast_failed(int kind);

class App : public CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString account_initial MEMBER account_initial_ NOTIFY account_initial_changed)
    Q_PROPERTY(QString account_name MEMBER account_name_ NOTIFY account_name_changed)
    Q_PROPERTY(
        int crash_notice_seconds MEMBER crash_notice_seconds_ NOTIFY crash_notice_seconds_changed)
    Q_PROPERTY(QString crash_notice_mod MEMBER crash_notice_mod_ NOTIFY crash_notice_mod_changed)
    Q_PROPERTY(QString crash_notice_time MEMBER crash_notice_time_ NOTIFY crash_notice_time_changed)
    Q_PROPERTY(bool crash_notice_shown MEMBER crash_notice_shown_ NOTIFY crash_notice_shown_changed)
    Q_PROPERTY(bool dayz_running MEMBER dayz_running_ NOTIFY dayz_running_changed)
    Q_PROPERTY(int toast_kind READ toast_kind WRITE set_toast_kind NOTIFY toast_kind_changed)
    Q_PROPERTY(QString toast_text READ toast_text WRITE set_toast_text NOTIFY toast_text_changed)
    Q_PROPERTY(bool toast_failed READ toast_failed NOTIFY toast_kind_changed)
    Q_PROPERTY(QString toast_message READ toast_message NOTIFY toast_message_changed)
    Q_PROPERTY(int steam_state MEMBER steam_state_ NOTIFY steam_state_changed)
    Q_PROPERTY(QString signed_in_account MEMBER signed_in_account_ NOTIFY signed_in_account_changed)
    Q_PROPERTY(QString switching_to MEMBER switching_to_ NOTIFY switching_to_changed)
    Q_PROPERTY(QString ready_version MEMBER ready_version_ NOTIFY ready_version_changed)
    Q_PROPERTY(QString version MEMBER version_ NOTIFY version_changed)

public:
    explicit App(QQmlEngine* engine);
    static App* create(QQmlEngine* engine, QJSEngine*) { return new App(engine); }

    int toast_kind() const { return toast_kind_; }
    void set_toast_kind(int kind);
    QString toast_text() const { return toast_text_; }
    void set_toast_text(const QString& text);
    bool toast_failed() const { return app_toast_failed(toast_kind_); }
    QString toast_message() const { return app_toast_message(toast_kind_, toast_text_); }

signals:
    void account_initial_changed();
    void account_name_changed();
    void crash_notice_seconds_changed();
    void crash_notice_mod_changed();
    void crash_notice_time_changed();
    void crash_notice_shown_changed();
    void dayz_running_changed();
    void toast_kind_changed();
    void toast_text_changed();
    void toast_message_changed();
    void steam_state_changed();
    void signed_in_account_changed();
    void switching_to_changed();
    void ready_version_changed();
    void version_changed();

    // Callbacks that the bridge connects to its services.
    void dismiss_crash();
    void notice_restart_and_update();
    void show_crash_details();

private:
    QString account_initial_;
    QString account_name_;
    int crash_notice_seconds_ = 0;
    QString crash_notice_mod_;
    QString crash_notice_time_;
    bool crash_notice_shown_ = false;
    bool dayz_running_ = false;
    int toast_kind_ = 0;
    QString toast_text_;
    int steam_state_ = 0;
    QString signed_in_account_;
    QString switching_to_;
    QString ready_version_;
    QString version_;
};

} // namespace tarnik::ui

#pragma once
// SettingsBridge: the Settings screen's global. The word catalogue SW reads
// `desktop_section`; the window shell opens and closes the choice menu, asks
// for the account section and stores the rail's names choice through
// `set_setting_flag`; the bridge adds the rest of this global's traffic.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class SettingsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Section 7 is "Desktop & startup" while set, "Windows & startup" otherwise.
    Q_PROPERTY(bool desktop_section MEMBER desktop_section_ NOTIFY desktop_section_changed)
    // Which choice list the settings menu shows; 0 none.
    Q_PROPERTY(int choice_menu MEMBER choice_menu_ NOTIFY choice_menu_changed)
    // A section the Settings screen should scroll to; -1 none.
    Q_PROPERTY(int section_request MEMBER section_request_ NOTIFY section_request_changed)

public:
    explicit SettingsBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void desktop_section_changed();
    void choice_menu_changed();
    void section_request_changed();
    // Stores an on/off setting ("nav-labels" for the rail's names).
    void set_setting_flag(const QString& key, bool on);

private:
    bool desktop_section_ = false;
    int choice_menu_ = 0;
    int section_request_ = -1;
};

} // namespace tarnik::ui

#pragma once
// SettingsBridge: the Settings screen's global. The word catalogue SW reads
// `desktop_section`; the window shell opens and closes the choice menu, asks
// for the account section and stores the rail's names choice; the settings
// service adds the rest.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class SettingsActions {
public:
    virtual ~SettingsActions() = default;
    // Stores an on/off setting ("nav-labels" for the rail's names).
    virtual void set_setting_flag(const QString& key, bool on) = 0;
};

class SettingsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Section 7 is "Desktop & startup" while set, "Windows & startup" otherwise.
    TARNIK_POSTED(bool, desktop_section, false)
    // Which choice list the settings menu shows; 0 none.
    TARNIK_PROPERTY(int, choice_menu, 0)
    // A section the Settings screen should scroll to; -1 none.
    TARNIK_PROPERTY(int, section_request, -1)

public:
    explicit SettingsBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<SettingsActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void set_setting_flag(const QString& key, bool on) {
        if (actions_)
            actions_->set_setting_flag(key, on);
    }

private:
    std::shared_ptr<SettingsActions> actions_;
};

} // namespace tarnik::ui

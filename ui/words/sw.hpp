#pragma once
// SW: the Settings screen's words: section names, log levels, click actions
// and the age of the last storage measurement.

#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// `desktop_section` is SettingsBridge's; it names section 7.
QString sw_section_name(int section, bool desktop_section);
QString sw_log_level_name(int level);
QString sw_server_action_name(int action);
QString sw_measured_ago(int seconds);

// The QML global SW: the Settings screen's words (sections, log levels, click actions).
class SW : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SW(QQmlEngine* engine) : CatalogueBase(engine) {}
    static SW* create(QQmlEngine* engine, QJSEngine*) { return new SW(engine); }

    Q_INVOKABLE QString
    sw_section_name(tarnik::ui::settings_section_enum::SettingsSection section) const;
    Q_INVOKABLE QString sw_log_level_name(tarnik::ui::log_level_enum::LogLevel level) const;
    Q_INVOKABLE QString
    sw_server_action_name(tarnik::ui::click_action_enum::ClickAction action) const;
    Q_INVOKABLE QString sw_measured_ago(int seconds) const;
};

} // namespace tarnik::ui

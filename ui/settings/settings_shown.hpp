#pragma once
// Whether one row or one section of the Settings page shows under the
// search, as an object of its own: its loader follows only its own
// `shown`, which changes only when that row comes or goes. A keystroke
// that changes the search or its answer then re-evaluates just the loaders
// whose rows it moves, instead of every row's and section's binding once
// for each of the search's notifications (the text, the rows, the
// sections).
//
// SettingsShownSet holds one for each row or section asked for and keeps
// them with SettingsBridge's search and answer (settings_shown decides).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarnik::ui {

class SettingsBridge;

class SettingsShown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingsRules.row_gate and section_gate give them")
    Q_PROPERTY(bool shown READ shown NOTIFY shown_changed)

public:
    explicit SettingsShown(bool shown, QObject* parent) : QObject(parent), shown_(shown) {}

    bool shown() const { return shown_; }
    void set_shown(bool on) {
        if (on == shown_)
            return;
        shown_ = on;
        emit shown_changed();
    }

signals:
    void shown_changed();

private:
    bool shown_;
};

class SettingsShownSet : public QObject {
    Q_OBJECT

public:
    explicit SettingsShownSet(QObject* parent = nullptr) : QObject(parent) {}

    // The row's (or section's) gate, made on first asking; a negative index
    // has one that never shows. With no bridge every gate shows.
    SettingsShown* row(SettingsBridge* settings, int index);
    SettingsShown* section(SettingsBridge* settings, int index);

private:
    SettingsShown* gate(SettingsBridge* settings, std::vector<SettingsShown*>& gates, int index);
    void follow(SettingsBridge* settings);
    void update_rows();
    void update_sections();
    bool shown(bool section, int index) const;

    QPointer<SettingsBridge> settings_;
    std::vector<SettingsShown*> rows_;
    std::vector<SettingsShown*> sections_;
    SettingsShown* never_ = nullptr;
};

} // namespace tarnik::ui

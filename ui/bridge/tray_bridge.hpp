#pragma once
// TrayBridge: the quit question of the tray. The window shows it while mods
// download at the time the user quits from the tray; its confirming button
// fires `quit_anyway`.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class TrayBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Mods downloading or queued when Quit was chosen; 0 none.
    Q_PROPERTY(int downloading_count MEMBER downloading_count_ NOTIFY downloading_count_changed)

public:
    explicit TrayBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void downloading_count_changed();
    void quit_anyway();

private:
    int downloading_count_ = 0;
};

} // namespace tarnik::ui

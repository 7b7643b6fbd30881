#pragma once
// CachePanelBridge: the "Clear DayZ's caches?" dialog. The window shell asks
// it to count the profiles when the Help page's Fix Bugs opens the dialog.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class CachePanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CachePanelBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    // Counts the DayZ profiles whose caches the dialog would clear.
    void count_cache_profiles();
};

} // namespace tarnik::ui

#pragma once
// CachePanelBridge: the "Clear DayZ's caches?" dialog: how many profiles
// would be cleared and whether DayZ holds the caches now.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class CachePanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int cache_profiles MEMBER cache_profiles_ NOTIFY cache_profiles_changed)
    // DayZ uses the caches: the clear button does nothing while set.
    Q_PROPERTY(bool cache_blocked MEMBER cache_blocked_ NOTIFY cache_blocked_changed)

public:
    explicit CachePanelBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void cache_profiles_changed();
    void cache_blocked_changed();
    // Counts the DayZ profiles whose caches the dialog would clear.
    void count_cache_profiles();
    void clear_caches();

private:
    int cache_profiles_ = 0;
    bool cache_blocked_ = false;
};

} // namespace tarnik::ui

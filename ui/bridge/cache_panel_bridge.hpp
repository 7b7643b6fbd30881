#pragma once
// CachePanelBridge: the "Clear DayZ's caches?" dialog: how many profiles
// would be cleared and whether DayZ holds the caches now.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class CacheActions {
public:
    virtual ~CacheActions() = default;
    // Counts the DayZ profiles whose caches the dialog would clear.
    virtual void count_cache_profiles() = 0;
    virtual void clear_caches() = 0;
};

class CachePanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(int, cache_profiles, 0)
    // DayZ uses the caches: the clear button does nothing while set.
    TARNIK_POSTED(bool, cache_blocked, false)
    // Clearing runs: Clear waits for its end.
    TARNIK_POSTED(bool, cache_clearing, false)

public:
    explicit CachePanelBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<CacheActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void count_cache_profiles() {
        if (actions_)
            actions_->count_cache_profiles();
    }
    Q_INVOKABLE void clear_caches() {
        // Held until the service's next post, so a second press sends nothing.
        if (!actions_ || cache_blocked() || cache_clearing())
            return;
        post_cache_clearing(true);
        actions_->clear_caches();
    }

private:
    std::shared_ptr<CacheActions> actions_;
};

} // namespace tarnik::ui

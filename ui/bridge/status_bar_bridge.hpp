#pragma once
// StatusBarBridge: the status bar of mod downloads and mod fixes: whether its
// details are open, and the answer to the Steam-wait question. Its rows and
// summary join here with the mod fix.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class StatusBarActions {
public:
    virtual ~StatusBarActions() = default;
    // The answer to the Steam-wait question (0 to 4), sent to the list service.
    virtual void steam_wait_choice(int choice) = 0;
};

class StatusBarBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(bool, bar_details_open, false)

public:
    explicit StatusBarBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<StatusBarActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void steam_wait_choice(int choice) {
        if (actions_)
            actions_->steam_wait_choice(choice);
    }

private:
    std::shared_ptr<StatusBarActions> actions_;
};

} // namespace tarnik::ui

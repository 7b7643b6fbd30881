#pragma once
// TrayBridge: the quit question of the tray. The window shows it while mods
// download at the time the user quits from the tray; its confirming button
// quits anyway.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class TrayActions {
public:
    virtual ~TrayActions() = default;
    // Sends the tray service its quit command.
    virtual void quit_anyway() = 0;
};

class TrayBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Mods downloading or queued when Quit was chosen; 0 none.
    TARNIK_POSTED(int, downloading_count, 0)

public:
    explicit TrayBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<TrayActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void quit_anyway() {
        if (actions_)
            actions_->quit_anyway();
    }
    // The question's Keep running, Esc and Return: the downloads go on and
    // nothing is sent.
    Q_INVOKABLE void keep_running() { post_downloading_count(0); }

private:
    std::shared_ptr<TrayActions> actions_;
};

} // namespace tarnik::ui

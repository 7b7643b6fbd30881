#pragma once
// SteamBridge: the mod-fix bar along the foot of the window. The window
// shell reserves the bar's height and hands it Escape and Return. Both
// follow StatusBarBridge, where the list service posts the fix's record and
// rows, by the one layout rule (fix_bar_layout).

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class FixBarActions {
public:
    virtual ~FixBarActions() = default;
    // A press of the bar, sent to the list service.
    virtual void fix_bar_action(FixBarAction action) = 0;
};

class SteamBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(tarnik::ui::fix_bar_state_enum::FixBarState, fix_bar_state,
                  tarnik::ui::fix_bar_state_enum::FixBarState::None)
    // The bar's height while it shows.
    TARNIK_POSTED(double, bar_height, 0)

public:
    // Takes the bar's state and height from `status` (the engine's
    // StatusBarBridge when the engine makes it).
    explicit SteamBridge(StatusBarBridge* status, QObject* parent = nullptr) : QObject(parent) {
        if (!status)
            return;
        auto apply = [this, status] {
            const FixBarLayout layout = status->layout();
            post_fix_bar_state(layout.state);
            post_bar_height(layout.bar_height);
        };
        connect(status, &StatusBarBridge::layout_changed, this, apply);
    }
    static SteamBridge* create(QQmlEngine* engine, QJSEngine*) {
        const int type = qmlTypeId("Tarnik", 1, 0, "StatusBarBridge");
        return new SteamBridge(type >= 0 ? engine->singletonInstance<StatusBarBridge*>(type)
                                         : nullptr);
    }

    void set_actions(std::shared_ptr<FixBarActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void fix_bar_action(tarnik::ui::fix_bar_action_enum::FixBarAction action) {
        if (actions_)
            actions_->fix_bar_action(action);
    }

private:
    std::shared_ptr<FixBarActions> actions_;
};

} // namespace tarnik::ui

#pragma once
// SteamBridge: the mod-fix bar along the foot of the window. The window
// shell reserves the bar's height and hands it Escape and Return; the list
// service's bar posts join here with the mod fix.

#include "ui/bridge/seam_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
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
    TARNIK_POSTED(tarnik::ui::fix_bar_state_enum::FixBarState, fix_bar_state, tarnik::ui::fix_bar_state_enum::FixBarState::None)
    // The bar's height while it shows.
    TARNIK_POSTED(double, bar_height, 0)

public:
    explicit SteamBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<FixBarActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void fix_bar_action(tarnik::ui::fix_bar_action_enum::FixBarAction action) {
        if (actions_)
            actions_->fix_bar_action(action);
    }

private:
    std::shared_ptr<FixBarActions> actions_;
};

} // namespace tarnik::ui

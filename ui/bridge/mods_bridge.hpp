#pragma once
// ModsBridge: the Mods screen's global. The window shell closes its menus on
// a page change, watches `open_panel` and asks for the Help page's quick
// repair; the mods screen service adds the rest.

#include "ui/bridge/seam_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class ModsActions {
public:
    virtual ~ModsActions() = default;
    // Steam checks every installed mod's files.
    virtual void repair_all() = 0;
};

class ModsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::mods_menu_enum::ModsMenu, open_menu, tarnik::ui::mods_menu_enum::ModsMenu::None)
    TARNIK_PROPERTY(tarnik::ui::mods_panel_enum::ModsPanel, open_panel, tarnik::ui::mods_panel_enum::ModsPanel::None)

public:
    explicit ModsBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<ModsActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void repair_all() {
        if (actions_)
            actions_->repair_all();
    }

private:
    std::shared_ptr<ModsActions> actions_;
};

} // namespace tarnik::ui

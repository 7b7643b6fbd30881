#pragma once
// DiscoverBridge: the Discover screen's global. The window shell closes its
// menus on a page change and shows its row menu; the Discover service adds
// the rest.

#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class DiscoverActions {
public:
    virtual ~DiscoverActions() = default;
    // An entry of the row menu was chosen.
    virtual void listing_action(int action) = 0;
};

class DiscoverBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::discover_menu_enum::DiscoverMenu, open_menu,
                    tarnik::ui::discover_menu_enum::DiscoverMenu::None)
    // Where the open menu opens, in window coordinates.
    TARNIK_PROPERTY(double, menu_x, 0)
    TARNIK_PROPERTY(double, menu_y, 0)
    // The row menu's entries (RowActionView roles).
    Q_PROPERTY(tarnik::ui::RecordModel* row_menu READ row_menu_model CONSTANT)

public:
    explicit DiscoverBridge(QObject* parent = nullptr)
        : QObject(parent), row_menu_(new RowActionModel(this)) {}

    void set_actions(std::shared_ptr<DiscoverActions> actions) { actions_ = std::move(actions); }

    RowActionModel& row_menu() { return *row_menu_; }
    RecordModel* row_menu_model() const { return row_menu_; }

    Q_INVOKABLE void listing_action(int action) {
        if (actions_)
            actions_->listing_action(action);
    }

private:
    RowActionModel* row_menu_;
    std::shared_ptr<DiscoverActions> actions_;
};

} // namespace tarnik::ui

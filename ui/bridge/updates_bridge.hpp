#pragma once
// UpdatesBridge: the About page's global. The window shell shows the
// licences panel from it and forwards the Help page's link; the updates
// service adds the update state.

#include "ui/bridge/enums/about_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class UpdatesActions {
public:
    virtual ~UpdatesActions() = default;
    // Opens one of the maker's web pages.
    virtual void open_link(MakerLink which) = 0;
};

class UpdatesBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::about_panel_enum::AboutPanel, about_panel,
                    tarnik::ui::about_panel_enum::AboutPanel::None)

public:
    explicit UpdatesBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<UpdatesActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void open_link(tarnik::ui::maker_link_enum::MakerLink which) {
        if (actions_)
            actions_->open_link(which);
    }

private:
    std::shared_ptr<UpdatesActions> actions_;
};

} // namespace tarnik::ui

#pragma once
// DiscoverPanelsBridge: the panels that open over the Discover page. The
// window shell reads `open_panel`; the Discover service adds the rest.

#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class DiscoverPanelsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::discover_panel_enum::DiscoverPanel, open_panel,
                    tarnik::ui::discover_panel_enum::DiscoverPanel::None)

public:
    explicit DiscoverPanelsBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

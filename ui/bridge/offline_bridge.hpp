#pragma once
// OfflineBridge: the Offline screen's global. The window shell shows its
// panels from `offline_panel`; the offline service adds the rest.

#include "ui/bridge/enums/offline_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class OfflineBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(tarnik::ui::offline_panel_enum::OfflinePanel, offline_panel,
                    tarnik::ui::offline_panel_enum::OfflinePanel::None)

public:
    explicit OfflineBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

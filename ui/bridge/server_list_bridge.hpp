#pragma once
// ServerListBridge: the window's layout theme: whether the rail shows page
// names, the rail width that follows from it, and the lengths the Servers
// page is laid out with. The light flag and the accent colours of the same
// theme live in WindowTheme, which every shared widget reads.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerListBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The rail shows page names (176 px wide) or icons only (40 px).
    TARNIK_PROPERTY(bool, show_nav_labels, true)
    Q_PROPERTY(double rail_width READ rail_width NOTIFY show_nav_labels_changed)
    // Where the Servers page's toolbar starts: right under the title bar.
    TARNIK_POSTED(double, toolbar_top, 40)
    // The gap between the Servers page's cards.
    TARNIK_POSTED(double, card_gap, 12)

public:
    explicit ServerListBridge(QObject* parent = nullptr) : QObject(parent) {}

    double rail_width() const { return show_nav_labels() ? 176 : 40; }
};

} // namespace tarnik::ui

#pragma once
// DesktopBridge: the layout figures the saved-server table and cards are
// laid out with. The main window publishes them whenever its size or the
// docked inspector changes.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class DesktopBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The width left to the table and cards.
    TARNIK_PROPERTY(double, list_width, 0)
    // The window is wider than 1500, 1300 and 1100 px.
    TARNIK_PROPERTY(bool, wide_1500, false)
    TARNIK_PROPERTY(bool, wide_1300, false)
    TARNIK_PROPERTY(bool, wide_1100, false)
    // One table row's height.
    TARNIK_PROPERTY(double, row_height, 40)
    // The height in which the table shows its rows (the table writes it).
    TARNIK_PROPERTY(double, list_visible_height, 0)

public:
    explicit DesktopBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

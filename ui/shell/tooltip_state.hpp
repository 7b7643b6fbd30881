#pragma once
// TooltipState: the window's one tooltip: its text and the top-left corner of
// its box in window coordinates. Every hoverable widget writes it through
// TooltipRule; the window draws the bubble while the text isn't empty.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class TooltipState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(QString, text)
    TARNIK_PROPERTY(double, x, 0)
    TARNIK_PROPERTY(double, y, 0)

public:
    explicit TooltipState(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

#pragma once
// TourBridge: the guided tour's step. The window shell shows the tour layer
// while a step is set and moves to each step's page.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class TourBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 no tour, 1 to 9 the step shown.
    TARNIK_POSTED(int, tour_step, 0)

public:
    explicit TourBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

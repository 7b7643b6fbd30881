#pragma once
// TourBridge: the guided tour's step. The window shell shows the tour layer
// while a step is set and moves to each step's page.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class TourBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 no tour, 1 to 9 the step shown.
    Q_PROPERTY(int tour_step MEMBER tour_step_ NOTIFY tour_step_changed)

public:
    explicit TourBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void tour_step_changed();

private:
    int tour_step_ = 0;
};

} // namespace tarnik::ui

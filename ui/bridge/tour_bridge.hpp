#pragma once
// TourBridge: the guided tour's step. The window shell shows the tour layer
// while a step is set and moves to each step's page; the tour moves itself
// and, when it ends, tells the setup service, which records it.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class TourActions {
public:
    virtual ~TourActions() = default;
    // The tour ended, however it ended.
    virtual void tour_finished() = 0;
};

class TourBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 no tour, 1 to 9 the step shown.
    TARNIK_POSTED(int, tour_step, 0)

public:
    static constexpr int last_step = 9;

    explicit TourBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<TourActions> actions) { actions_ = std::move(actions); }

    // "Show the tour": its first step, also during a running tour.
    Q_INVOKABLE void start_tour() { post_tour_step(1); }
    Q_INVOKABLE void next_step() {
        if (tour_step() >= 1 && tour_step() < last_step)
            post_tour_step(tour_step() + 1);
    }
    Q_INVOKABLE void back_step() {
        if (tour_step() > 1)
            post_tour_step(tour_step() - 1);
    }
    // The step is 0 before the setup service hears of it.
    Q_INVOKABLE void end_tour() {
        post_tour_step(0);
        if (actions_)
            actions_->tour_finished();
    }

private:
    std::shared_ptr<TourActions> actions_;
};

} // namespace tarnik::ui

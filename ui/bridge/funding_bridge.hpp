#pragma once
// FundingBridge: whether the funding notice shows over the window, and its
// closing. The setup service decides both: it posts the flag and hears the
// close.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class FundingActions {
public:
    virtual ~FundingActions() = default;
    // Close, Esc or Return on the notice.
    virtual void funding_closed() = 0;
};

class FundingBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(bool, funding_notice_shown, false)

public:
    explicit FundingBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<FundingActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void funding_closed() {
        if (actions_)
            actions_->funding_closed();
    }

private:
    std::shared_ptr<FundingActions> actions_;
};

} // namespace tarnik::ui

#pragma once
// FundingBridge: whether the funding notice shows over the window.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class FundingBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(
        bool funding_notice_shown MEMBER funding_notice_shown_ NOTIFY funding_notice_shown_changed)

public:
    explicit FundingBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void funding_notice_shown_changed();

private:
    bool funding_notice_shown_ = false;
};

} // namespace tarnik::ui

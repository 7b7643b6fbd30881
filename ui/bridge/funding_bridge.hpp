#pragma once
// FundingBridge: whether the funding notice shows over the window.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class FundingBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(bool, funding_notice_shown, false)

public:
    explicit FundingBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

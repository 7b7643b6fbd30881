#pragma once
// ListViewBridge: the seconds clock that the interface timer advances and the
// saved-server refresh interval that the list service posts. The word
// catalogues and the rows read both.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ListViewBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whole seconds since the list's start instant, the one origin of every
    // time the list's rows carry.
    TARNIK_POSTED(int, clock, 0)
    // The saved-server refresh interval in seconds.
    TARNIK_POSTED(int, refresh_interval, 30)

public:
    explicit ListViewBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui

#pragma once
// ListViewBridge: the seconds clock that the interface timer advances and the
// saved-server refresh interval that the list service posts. The word
// catalogues read both; the bridge adds the rest of this global's traffic.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ListViewBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whole seconds since the interface's timers started.
    Q_PROPERTY(int clock MEMBER clock_ NOTIFY clock_changed)
    // The saved-server refresh interval in seconds.
    Q_PROPERTY(int refresh_interval MEMBER refresh_interval_ NOTIFY refresh_interval_changed)

public:
    explicit ListViewBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void clock_changed();
    void refresh_interval_changed();

private:
    int clock_ = 0;
    int refresh_interval_ = 30;
};

} // namespace tarnik::ui

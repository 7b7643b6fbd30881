#pragma once
// OfflineBridge: the Offline screen's global. The window shell shows its
// panels from `offline_panel`; the bridge adds the rest of this global.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class OfflineBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 none, 1 the mod picker, 2 the share panel, 3 the delete question.
    Q_PROPERTY(int offline_panel MEMBER offline_panel_ NOTIFY offline_panel_changed)

public:
    explicit OfflineBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void offline_panel_changed();

private:
    int offline_panel_ = 0;
};

} // namespace tarnik::ui

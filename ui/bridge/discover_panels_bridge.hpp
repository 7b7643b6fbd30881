#pragma once
// DiscoverPanelsBridge: the panels that open over the Discover page. The
// window shell reads `open_panel`; the bridge adds the rest of this global.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class DiscoverPanelsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 none; 1 lists, 2-3 sign-in, 4 listing editor, 5 report, 6 moved
    // server, 7 groups, 8 blacklist, 9-12 administration.
    Q_PROPERTY(int open_panel MEMBER open_panel_ NOTIFY open_panel_changed)

public:
    explicit DiscoverPanelsBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void open_panel_changed();

private:
    int open_panel_ = 0;
};

} // namespace tarnik::ui

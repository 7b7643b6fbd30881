#pragma once
// ModsBridge: the Mods screen's global. The window shell closes its menus on
// a page change, watches `open_panel` and fires `repair_all` for the Help
// page's quick fix; the bridge adds the rest of this global.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ModsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 none; 1 sort, 2 more, 3 collections, 4 a row's menu.
    Q_PROPERTY(int open_menu MEMBER open_menu_ NOTIFY open_menu_changed)
    // 0 none; 1-5 uninstall, 6-8 collection, 9 load order.
    Q_PROPERTY(int open_panel MEMBER open_panel_ NOTIFY open_panel_changed)

public:
    explicit ModsBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void open_menu_changed();
    void open_panel_changed();
    // Steam checks every installed mod's files.
    void repair_all();

private:
    int open_menu_ = 0;
    int open_panel_ = 0;
};

} // namespace tarnik::ui

#pragma once
// DiscoverBridge: the Discover screen's global. The window shell closes its
// menus on a page change and shows its row menu; the bridge adds the rest.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class DiscoverBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 none; 1 filters, 2 sort, 3 the row menu, 4 add to a list, 5 your
    // listings, 6 set group.
    Q_PROPERTY(int open_menu MEMBER open_menu_ NOTIFY open_menu_changed)
    // Where the open menu opens, in window coordinates.
    Q_PROPERTY(double menu_x MEMBER menu_x_ NOTIFY menu_x_changed)
    Q_PROPERTY(double menu_y MEMBER menu_y_ NOTIFY menu_y_changed)
    // The row menu's entries (icon, label, hint, action).
    Q_PROPERTY(QVariant row_menu MEMBER row_menu_ NOTIFY row_menu_changed)

public:
    explicit DiscoverBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void open_menu_changed();
    void menu_x_changed();
    void menu_y_changed();
    void row_menu_changed();
    // An entry of the row menu was chosen.
    void listing_action(int action);

private:
    int open_menu_ = 0;
    double menu_x_ = 0;
    double menu_y_ = 0;
    QVariant row_menu_;
};

} // namespace tarnik::ui

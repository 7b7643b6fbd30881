#pragma once
// ServerListBridge: the window's layout theme: whether the rail shows page
// names, the rail width that follows from it, and the lengths the Servers
// page is laid out with. The light flag and the accent colours of the same
// theme live in WindowTheme, which every shared widget reads.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerListBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The rail shows page names (176 px wide) or icons only (40 px).
    Q_PROPERTY(bool show_nav_labels READ show_nav_labels WRITE set_show_nav_labels NOTIFY
                   show_nav_labels_changed)
    Q_PROPERTY(double rail_width READ rail_width NOTIFY show_nav_labels_changed)
    // Where the Servers page's toolbar starts: right under the title bar.
    Q_PROPERTY(double toolbar_top MEMBER toolbar_top_ NOTIFY toolbar_top_changed)
    // The gap between the Servers page's cards.
    Q_PROPERTY(double card_gap MEMBER card_gap_ NOTIFY card_gap_changed)

public:
    explicit ServerListBridge(QObject* parent = nullptr) : QObject(parent) {}

    bool show_nav_labels() const { return show_nav_labels_; }
    void set_show_nav_labels(bool on) {
        if (on == show_nav_labels_)
            return;
        show_nav_labels_ = on;
        emit show_nav_labels_changed();
    }
    double rail_width() const { return show_nav_labels_ ? 176 : 40; }

signals:
    void show_nav_labels_changed();
    void toolbar_top_changed();
    void card_gap_changed();

private:
    bool show_nav_labels_ = true;
    double toolbar_top_ = 40;
    double card_gap_ = 12;
};

} // namespace tarnik::ui

#pragma once
// UpdatesBridge: the About page's global. The window shell shows the
// licences panel from it and forwards the Help page's link; the bridge adds
// the update state.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class UpdatesBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Which panel of the About page is open: 0 none, 2 the licences.
    Q_PROPERTY(int about_panel MEMBER about_panel_ NOTIFY about_panel_changed)

public:
    explicit UpdatesBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void about_panel_changed();
    // Opens one of the maker's web pages: 0 the site, 1 the community chat,
    // 2 donations.
    void open_link(int which);

private:
    int about_panel_ = 0;
};

} // namespace tarnik::ui

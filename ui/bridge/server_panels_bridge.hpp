#pragma once
// ServerPanelsBridge: the panels that open over the Servers page. The window
// shell opens the add and import panels and watches `open_panel` to give the
// keyboard back to the page; the bridge adds the rest of this global.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerPanelsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 none; 1-5 add, 6-7 import, 8 share, 9 remove, 10 edit, 11 launch
    // summary, 12 launch without some mods, 13 clear DayZ's caches.
    Q_PROPERTY(int open_panel MEMBER open_panel_ NOTIFY open_panel_changed)
    // The add panel's address field.
    Q_PROPERTY(QString add_address MEMBER add_address_ NOTIFY add_address_changed)
    // The import panel's text field.
    Q_PROPERTY(QString import_text MEMBER import_text_ NOTIFY import_text_changed)

public:
    explicit ServerPanelsBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void open_panel_changed();
    void add_address_changed();
    void import_text_changed();

private:
    int open_panel_ = 0;
    QString add_address_;
    QString import_text_;
};

} // namespace tarnik::ui

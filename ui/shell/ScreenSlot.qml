pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One page of the main window: its screen (`sourceComponent`), always made,
// placed in `area` and shown only while the window shows `page_number`.
BoundLoader {
    id: root

    property int page_number: Page.Servers
    property rect area

    x: area.x
    y: area.y
    width: area.width
    height: area.height
    visible: Shell.page === page_number
}

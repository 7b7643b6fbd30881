pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One choice row of the collection menu: the mark slot (a tick while the
// row is the filter in force, an empty 14 px place otherwise, so that the
// labels line up), the label, the count and, on a collection the user may
// forget, a close mark with its forget control laid over it. The forget
// control takes its own clicks: forgetting never chooses the row.
Rectangle {
    id: root

    property string label: ""
    property int count: 0
    property bool selected: false
    property bool removable: false

    signal clicked
    signal forget

    implicitHeight: 28
    radius: 4
    color: selected ? WindowTheme.highlight : area.containsMouse ? (WindowTheme.light ? "#EBECF0" : "#393B40") : "transparent"

    ClickArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }

    Row {
        x: 8
        width: root.width - 16
        height: 28
        spacing: 8

        Item {
            id: mark_slot
            width: 14
            height: 28
            BoundLoader {
                active: root.selected
                y: (28 - height) / 2
                sourceComponent: Icon {
                    objectName: "coll_tick"
                    name: "tick"
                    size: 14
                    color: WindowTheme.accent
                }
            }
        }
        Text {
            objectName: "coll_label"
            width: root.width - 16 - 14 - count_text.implicitWidth - 14 - 3 * 8
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: root.selected ? WindowTheme.accent : (WindowTheme.light ? "#000000" : "#DFE1E5")
        }
        Text {
            id: count_text
            objectName: "coll_count"
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: String(root.count)
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            font.pixelSize: 12
            color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
        }
        Item {
            width: 14
            height: 28
            BoundLoader {
                active: root.removable
                x: (14 - width) / 2
                y: (28 - height) / 2
                sourceComponent: Icon {
                    objectName: "coll_close"
                    name: "close"
                    size: 12
                    color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
                }
            }
            BoundLoader {
                active: root.removable
                width: 14
                height: 28
                sourceComponent: ClickArea {
                    objectName: "coll_forget"
                    tip: qsTranslate("CollItem", "Forget this collection; its mods stay")
                    onClicked: root.forget()
                }
            }
        }
    }
}

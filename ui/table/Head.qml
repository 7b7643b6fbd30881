pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One column head of the saved-server table: the column's name, a sort arrow
// while the list is sorted by it and, for a sortable column, a click area
// that offers to sort by it. Nothing is drawn outside the head's rectangle.
Item {
    id: root

    property string label: ""
    property bool active: false
    property bool descending: false
    property bool sortable: false
    property bool align_end: false

    signal clicked

    height: 28
    clip: true

    Row {
        id: content
        objectName: "head_content"
        x: root.align_end ? root.width - 8 - width : 8
        height: root.height
        spacing: 3
        layoutDirection: Qt.LeftToRight

        Text {
            id: label_text
            objectName: "head_label"
            height: root.height
            verticalAlignment: Text.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.Normal
            color: root.active ? ThemeColours.text : ThemeColours.text_secondary
        }

        BoundLoader {
            objectName: "head_arrow"
            active: root.active
            visible: active
            y: (root.height - 11) / 2
            width: 11
            height: 11
            sourceComponent: Icon {
                name: root.descending ? "down" : "up"
                size: 11
                color: WindowTheme.accent
            }
        }
    }

    BoundLoader {
        objectName: "head_click"
        active: root.sortable
        anchors.fill: parent
        sourceComponent: ClickArea {
            tip: qsTr("Sort by {}").replace("{}", () => root.label.toLowerCase())
            onClicked: root.clicked()
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One column head of the Discover list: its title and, while the list is
// sorted by its key, the direction's arrow. A head with a key asks for
// that sort when clicked; the arrow follows DiscoverBridge, never the click.
Item {
    id: root

    property string title: ""
    // A DiscoverSort; -1 for a column the list can't be sorted by.
    property int key: -1
    property bool right_aligned: false

    readonly property bool active: key >= 0 && key === DiscoverBridge.sort_key

    height: 28
    clip: true

    Row {
        id: content
        x: root.right_aligned ? root.width - 8 - width : 8
        height: 28
        spacing: 3
        Text {
            objectName: "head_title"
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: root.title
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: root.active ? ThemeColours.text : ThemeColours.text_secondary
        }
        BoundLoader {
            objectName: "head_arrow"
            active: root.active
            visible: active
            y: (28 - 11) / 2
            sourceComponent: Icon {
                name: DiscoverBridge.sort_descending ? "down" : "up"
                size: 11
                color: WindowTheme.accent
            }
        }
    }

    BoundLoader {
        objectName: "head_area"
        active: root.key >= 0
        anchors.fill: parent
        sourceComponent: ClickArea {
            tip: qsTranslate("HeadCell", "Sort by {}").replace(
                     "{}", () => DW.dw_sort_key_name(root.key).toLocaleLowerCase())
            onClicked: DiscoverBridge.set_sort(root.key)
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One column head of the Mods list: its label, the sort arrow while the list
// is sorted by its column and, for a sortable column, a click area that asks
// the Mods screen service to sort by it. The head keeps no sort of its own:
// the arrow follows what the service publishes.
Item {
    id: root

    // A ModsSort column; -1 for a column the list can't be sorted by.
    property int column: -1
    property string label: ""
    // The label and arrow sit at the cell's right end.
    property bool end_aligned: false

    readonly property bool sorted: column >= 0 && column === ModsBridge.sort_column
    // The hint names the column in lower case after translation; the Mod
    // column is sorted "by name", not by its head's text.
    readonly property string sort_name: column === ModsSort.Name
                                        ? qsTranslate("HeadCell", "name")
                                        : MW.mw_column_name(column).toLowerCase()

    height: ModsColumns.head_height
    clip: true

    Row {
        objectName: "head_content"
        x: root.end_aligned ? root.width - 8 - width : 8
        height: root.height
        spacing: 3

        Text {
            objectName: "head_label"
            height: root.height
            verticalAlignment: Text.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.Normal
            color: root.sorted ? ThemeColours.text : ThemeColours.text_secondary
        }
        BoundLoader {
            objectName: "head_arrow"
            active: root.sorted
            visible: active
            y: (root.height - 11) / 2
            width: 11
            height: 11
            sourceComponent: Icon {
                name: ModsBridge.sort_descending ? "down" : "up"
                size: 11
                color: WindowTheme.accent
            }
        }
    }

    BoundLoader {
        objectName: "head_click"
        active: root.column >= 0
        anchors.fill: parent
        sourceComponent: ClickArea {
            tip: qsTranslate("HeadCell", "Sort by {}").replace("{}", () => root.sort_name)
            onClicked: ModsBridge.sort_by(root.column)
        }
    }
}

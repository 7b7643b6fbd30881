pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The open "For" or "Preview with" list over the editor: a click on a row
// chooses it and closes the list; a click beside it only closes it.
Item {
    id: root

    // Where the list's top left stands, and the editor's height.
    property real list_x: 0
    property real list_y: 44
    property real editor_height: 0
    readonly property bool targets: OverlayBridge.open_menu === OverlayMenu.Targets

    MouseArea {
        objectName: "choice_list_backdrop"
        anchors.fill: parent
        onClicked: OverlayBridge.open_menu = OverlayMenu.None
    }

    Rectangle {
        objectName: "choice_list"
        x: root.list_x
        y: root.list_y
        width: 280
        height: Math.max(0, Math.min(view.count * 28 + 2, root.editor_height - 24 - root.list_y))
        color: ThemeColours.surface_header
        border.width: 1
        border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"

        ListView {
            id: view
            objectName: "choice_rows"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.targets ? OverlayBridge.targets : OverlayBridge.preview_sources

            delegate: Rectangle {
                id: row

                required property int index
                required property string name

                objectName: "choice_row_" + index
                width: ListView.view.width
                height: 28
                color: row_area.containsMouse ? (WindowTheme.light ? "#EBEBF0" : "#393B40")
                                              : "transparent"

                Text {
                    x: 10
                    width: row.width - 20
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text
                }
                ClickArea {
                    id: row_area
                    anchors.fill: parent
                    onClicked: {
                        if (root.targets)
                            OverlayBridge.choose_target(row.index);
                        else
                            OverlayBridge.choose_preview_source(row.index);
                        OverlayBridge.open_menu = OverlayMenu.None;
                    }
                }
            }
        }
    }
}

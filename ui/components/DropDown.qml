pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// One choice from a list of texts: shows the chosen entry, or `empty_text`
// for an index outside the list, and opens the list on a press. A pick
// reports its index; the owner sets `current`.
Rectangle {
    id: root

    // The entries (a list of strings).
    property var entries: []
    property int current: -1
    property string empty_text: ""
    // Shown for entry 0 in place of its text, where entry 0 stands for
    // "none of its own".
    property string first_label: ""

    signal chosen(int index)

    readonly property bool has_choice: current >= 0 && current < entries.length

    implicitWidth: 180
    implicitHeight: 24
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: area.containsMouse ? ThemeColours.hover : ThemeColours.surface

    Text {
        objectName: "drop_down_text"
        anchors.left: parent.left
        anchors.right: chevron.left
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: !root.has_choice ? root.empty_text
              : root.current === 0 && root.first_label !== "" ? root.first_label
              : root.entries[root.current]
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: root.has_choice ? ThemeColours.text : ThemeColours.text_muted
    }
    Icon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        name: "chev"
        size: 12
        color: ThemeColours.text_secondary
    }
    MouseArea {
        id: area
        objectName: "drop_down_area"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: list.open()
    }

    QQC.Popup {
        id: list
        objectName: "drop_down_list"
        y: root.height + 2
        width: root.width
        padding: 2
        background: Rectangle {
            radius: 4
            border.width: 1
            border.color: ThemeColours.border
            color: ThemeColours.surface
        }
        Column {
            Repeater {
                model: root.entries
                delegate: Rectangle {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: "drop_down_entry_" + index
                    width: list.availableWidth
                    height: 24
                    radius: 3
                    color: entry_area.containsMouse ? ThemeColours.hover : "transparent"

                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        verticalAlignment: Text.AlignVCenter
                        text: entry.index === 0 && root.first_label !== "" ? root.first_label
                                                                           : entry.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 12
                        font.weight: entry.index === root.current ? Font.DemiBold : Font.Normal
                        color: ThemeColours.text
                    }
                    MouseArea {
                        id: entry_area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            list.close();
                            root.chosen(entry.index);
                        }
                    }
                }
            }
        }
    }
}

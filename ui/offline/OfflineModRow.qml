pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One mod of the open profile, in load order: the grip (a lock on a
// variant's row from its modpack), the name, where it comes from, its size
// and its state, and the remove cross. Dragging the grip sends where the
// mod should go; the new order comes back with the next rows.
Item {
    id: root

    required property profileModRow record
    required property int index

    readonly property bool own: !record.inherited

    objectName: "mod_row_" + index
    implicitHeight: 36
    // The least width that shows every cell, the name cut to 120 px.
    implicitWidth: 4 + 20 + 8 + 120 + 8 + 140 + 8 + 90 + 8 + 110 + 8 + 24 + 4

    Rectangle {
        objectName: "mod_row_rule"
        y: 35
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 8

        Item {
            Layout.preferredWidth: 20
            Layout.fillHeight: true

            Icon {
                anchors.centerIn: parent
                name: root.own ? "grip" : "lock"
                size: 14
                color: ThemeColours.text_muted
            }
            BoundLoader {
                anchors.fill: parent
                active: root.own
                sourceComponent: MouseArea {
                    id: grip
                    objectName: "mod_grip"
                    property real pressed_at: 0
                    acceptedButtons: Qt.LeftButton
                    // The page's scroll view doesn't take the drag over.
                    preventStealing: true
                    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    onPressed: (mouse) => grip.pressed_at = mouse.y
                    onReleased: (mouse) => OfflineBridge.move_mod(
                        root.index, OfflineScreenRules.drag_target(root.index, mouse.y - grip.pressed_at))
                }
            }
        }
        Text {
            objectName: "mod_name"
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.record.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 13
            color: root.own ? ThemeColours.text : ThemeColours.text_muted
        }
        Text {
            objectName: "mod_source"
            Layout.preferredWidth: 140
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: OfflineScreenRules.mod_source(root.record.source)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        Text {
            objectName: "mod_size"
            Layout.preferredWidth: 90
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: OfflineScreenRules.mod_size(root.record.size)
            textFormat: Text.PlainText
            elide: Text.ElideLeft
            font.family: "JetBrains Mono"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Text {
            objectName: "mod_state"
            Layout.preferredWidth: 110
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: OfflineScreenRules.mod_state(root.record.state)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: root.record.state === OfflineModState.Installed ? ThemeColours.success
                                                                  : ThemeColours.text_secondary
        }
        Item {
            Layout.preferredWidth: 24
            Layout.fillHeight: true

            BoundLoader {
                anchors.fill: parent
                active: root.own
                sourceComponent: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 13
                        color: ThemeColours.text_muted
                    }
                    ClickArea {
                        objectName: "mod_remove"
                        anchors.fill: parent
                        tip: qsTranslate("OfflineScreen", "Remove from this profile")
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTranslate("OfflineScreen", "Remove from this profile")
                        onClicked: OfflineBridge.remove_mod(root.index)
                    }
                }
            }
        }
    }
}

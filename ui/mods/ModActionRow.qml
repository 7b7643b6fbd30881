pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One action of the Mods details: its icon and label, and at the right end
// either the key that does it too or, when it can't be done now, why. An
// unavailable row is dimmed, has no hover fill or hint and ignores clicks.
Rectangle {
    id: root

    property string icon: ""
    property string label: ""
    property string hint: ""
    property string shortcut: ""
    property string reason: ""
    property bool danger: false
    readonly property bool available: reason.length === 0
    readonly property bool red: available && danger

    signal clicked

    implicitHeight: 30
    radius: 4
    color: available && area.containsMouse ? ThemeColours.hover : "transparent"

    Icon {
        id: glyph
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 14
        color: root.red ? ThemeColours.danger : ThemeColours.text_muted
    }

    Column {
        anchors.left: glyph.right
        anchors.leftMargin: 6
        anchors.right: end.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter

        Text {
            objectName: "action_label"
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 12
            color: !root.available ? ThemeColours.text_muted
                   : root.danger ? ThemeColours.danger : ThemeColours.text_secondary
        }
        BoundLoader {
            objectName: "action_reason"
            active: !root.available
            visible: active
            width: parent.width
            sourceComponent: Text {
                text: root.reason
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 11
                color: ThemeColours.text_muted
            }
        }
    }

    BoundLoader {
        id: end
        objectName: "action_key"
        active: root.available && root.shortcut.length > 0
        visible: active
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: MonoBadge {
            text: root.shortcut
        }
    }

    ClickArea {
        id: area
        objectName: "action_area"
        anchors.fill: parent
        enabled: root.available
        tip: root.available ? root.hint : ""
        onClicked: root.clicked()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One cell of a details panel's action grid: the action's icon and label,
// and, while it can't be chosen, the note that says why instead of reacting.
// A dangerous action is drawn in red. The Servers and the Discover details
// both use it.
Item {
    id: root

    property string icon: ""
    property string label: ""
    // Why it can't be chosen now; shown only while it can't.
    property string hint: ""
    property bool danger: false
    property bool available: true
    // The note's name, for those who look for it.
    property string note_name: "cell_note"

    signal clicked

    readonly property bool warning: available && danger

    // 30 px, or taller when the note needs more than one line.
    implicitHeight: Math.max(30, texts.implicitHeight + 6)
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: root.available && area.containsMouse ? ThemeColours.hover : "transparent"
    }
    Icon {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 14
        color: root.warning ? ThemeColours.danger : ThemeColours.text_muted
    }
    Column {
        id: texts
        x: 30
        width: Math.max(0, root.width - 38)
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "cell_label"
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 12
            color: !root.available ? ThemeColours.text_muted
                 : root.warning ? ThemeColours.danger : ThemeColours.text_secondary
        }
        BoundLoader {
            objectName: root.note_name
            width: parent.width
            active: !root.available && root.hint !== ""
            visible: active
            // The whole reason, over as many lines as it takes.
            sourceComponent: Text {
                text: root.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Inter"
                font.pixelSize: 11
                color: ThemeColours.text_muted
            }
        }
    }
    ClickArea {
        id: area
        anchors.fill: parent
        enabled: root.available
        onClicked: root.clicked()
    }
}

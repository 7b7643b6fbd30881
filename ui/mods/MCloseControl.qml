pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The details' close control in the narrow window's drawer; Esc, which its
// hint names, is the Mods screen's key.
Item {
    id: root

    signal clicked

    implicitWidth: 16
    implicitHeight: 18

    Icon {
        anchors.centerIn: parent
        name: "close"
        size: 16
        color: ThemeColours.text_muted
    }
    ClickArea {
        objectName: "minspector_close_area"
        anchors.fill: parent
        tip: qsTranslate("MInspector", "Close (Esc)")
        onClicked: root.clicked()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The small outlined word that tells a profile's kind: "Modpack" in the
// accent, "Variant" in grey. A standalone profile shows no tag and takes
// no width.
Item {
    id: root

    property int kind: ProfileKind.Standalone

    readonly property bool shown: kind !== ProfileKind.Standalone
    readonly property bool modpack: kind === ProfileKind.Modpack

    visible: shown
    implicitWidth: shown ? label.implicitWidth + 10 : 0
    implicitHeight: 18

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: root.modpack ? WindowTheme.accent : ThemeColours.border
    }
    Text {
        id: label
        objectName: "kind_tag_text"
        anchors.centerIn: parent
        text: OfflineScreenRules.kind_tag(root.kind)
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: root.modpack ? WindowTheme.accent : ThemeColours.text_secondary
    }
}

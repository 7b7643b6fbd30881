pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The selected mods' details: a prompt while none is selected, the one mod's
// header, facts, actions, users and previous version, or what several have
// in common. Docked beside the list, or in the narrow window's drawer, where
// it has a close control. The host sets its size.
Rectangle {
    id: root

    // In the narrow window's drawer: only then the close control shows.
    property bool drawer: false
    // A short screen: narrower side padding.
    property bool compact: false
    readonly property real side: compact ? 12 : 16

    signal close_requested

    color: ThemeColours.surface_header

    Rectangle {
        objectName: "minspector_edge"
        width: 1
        height: parent.height
        color: ThemeColours.hover
    }

    BoundLoader {
        objectName: "minspector_empty"
        active: ModsBridge.selected_count === 0
        visible: active
        x: 1
        width: root.width - 1
        height: root.height
        sourceComponent: Item {
            Column {
                anchors.centerIn: parent
                width: root.width - 41
                spacing: 8

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "mods"
                    size: 36
                    weight: 1.4
                    color: ThemeColours.text_muted
                }
                Text {
                    objectName: "minspector_prompt"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTranslate("MInspector", "Select a mod to see its details")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text_secondary
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTranslate("MInspector", "Ctrl or Shift selects several.")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }
        }
    }

    BoundLoader {
        objectName: "minspector_single"
        active: ModsBridge.selected_count === 1
        visible: active
        x: 1
        width: root.width - 1
        height: root.height
        sourceComponent: MInspectorSingle {
            side: root.side
            closable: root.drawer
            onClose_requested: root.close_requested()
        }
    }

    BoundLoader {
        objectName: "minspector_several"
        active: ModsBridge.selected_count > 1
        visible: active
        x: 1
        width: root.width - 1
        height: root.height
        sourceComponent: MInspectorSeveral {
            side: root.side
            closable: root.drawer
            onClose_requested: root.close_requested()
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Servers screen's one-line result notice: how the last finished action
// went, for the four seconds the list service keeps `kind` up. Kinds that
// name a file (an import or an export) add its path.
Item {
    id: root

    property int kind: ServerPanelsBridge.outcome_kind

    readonly property outcomeView view: FixBarRules.outcome(kind, ServerPanelsBridge.outcome_text)
    readonly property color tone: view.warning ? ThemeColours.warning : ThemeColours.success

    implicitWidth: row.implicitWidth
    implicitHeight: 24

    // A path too long for the room left is cut in its middle.
    RowLayout {
        id: row
        width: root.width
        height: root.height
        spacing: 6
        visible: root.view.text !== ""

        Icon {
            objectName: "outcome_icon"
            Layout.alignment: Qt.AlignVCenter
            name: root.view.icon
            size: 13
            color: root.tone
        }
        Text {
            objectName: "outcome_text"
            Layout.fillHeight: true
            Layout.minimumWidth: implicitWidth
            verticalAlignment: Text.AlignVCenter
            text: root.view.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: root.tone
        }
        Text {
            objectName: "outcome_path"
            visible: root.view.show_path
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0
            verticalAlignment: Text.AlignVCenter
            text: ServerPanelsBridge.outcome_text
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: 12
            color: ThemeColours.text
        }
    }
}

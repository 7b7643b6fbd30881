pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One reason of the report panel: a round choice mark, the reason's title
// and its wrapped description. A click anywhere makes it the chosen one in
// DiscoverPanelsBridge; the row keeps no choice of its own.
Item {
    id: root

    property int reason: ReportReason.Other
    readonly property bool chosen: DiscoverPanelsBridge.report_reason === reason

    implicitHeight: Math.max(14, texts.implicitHeight) + 16

    Rectangle {
        objectName: "reason_ring"
        y: 8
        width: 14
        height: 14
        radius: 7
        color: "transparent"
        border.width: 1.5
        border.color: root.chosen ? WindowTheme.accent : ThemeColours.text_muted
        Rectangle {
            objectName: "reason_dot"
            visible: root.chosen
            x: 4
            y: 4
            width: 6
            height: 6
            radius: 3
            color: WindowTheme.accent
        }
    }
    ColumnLayout {
        id: texts
        x: 22
        y: 8
        width: root.width - 22
        spacing: 0
        Text {
            Layout.fillWidth: true
            text: DiscoverPanelRules.reason_title(root.reason)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Text {
            Layout.fillWidth: true
            text: DiscoverPanelRules.reason_detail(root.reason)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }
    ClickArea {
        anchors.fill: parent
        onClicked: DiscoverPanelsBridge.report_reason = root.reason
    }
}

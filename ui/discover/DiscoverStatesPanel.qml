pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// What the Discover page shows in the list's place while it has no list or
// nothing of it passes the search and the filters: an icon, a title, the
// window's notices, the first fetch's bar, one sentence and the buttons
// for the next step, as DiscoverInspectorRules.panel words them.
Item {
    id: root

    property discoverStatesPanel panel

    Column {
        id: column
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.panel.icon
            size: 44
            weight: 1.4
            color: ThemeColours.text_muted
        }
        Text {
            objectName: "states_title"
            x: 20
            width: root.width - 40
            horizontalAlignment: Text.AlignHCenter
            text: root.panel.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }
        NoticeStrip {
            x: 20
            width: root.width - 40
        }
        BoundLoader {
            objectName: "states_bar"
            active: root.panel.bar
            visible: active
            x: 20
            width: root.width - 40
            height: 4
            sourceComponent: Rectangle {
                radius: 2
                clip: true
                color: ThemeColours.surface
                Rectangle {
                    width: parent.width / 3
                    height: parent.height
                    radius: 2
                    color: WindowTheme.accent_fill
                }
            }
        }
        Text {
            objectName: "states_body"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(460, root.width - 40)
            horizontalAlignment: Text.AlignHCenter
            text: root.panel.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Button {
                objectName: "states_cancel"
                visible: root.panel.cancel
                text: qsTranslate("DiscoverScreen", "Cancel")
                onClicked: DiscoverBridge.cancel_fetch()
            }
            Button {
                objectName: "states_fetch"
                visible: root.panel.fetch_text !== ""
                primary: true
                icon: "refresh"
                text: root.panel.fetch_text
                onClicked: DiscoverBridge.refresh_clicked()
            }
            Button {
                objectName: "states_servers"
                visible: root.panel.servers
                icon: "servers"
                text: qsTranslate("DiscoverScreen", "Go to Servers")
                onClicked: DiscoverBridge.go_to_servers()
            }
            Button {
                objectName: "states_clear"
                visible: root.panel.clear
                text: qsTranslate("DiscoverScreen", "Clear search and filters")
                onClicked: DiscoverBridge.clear_search_and_filters()
            }
        }
    }
}

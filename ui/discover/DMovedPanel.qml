pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A saved server's Discover listing gives a new address while the server's
// Address changes setting is Ask: the two addresses side by side, when the
// new one last answered, and Keep mine or Use the new address, with what
// Address changes becomes when it switches. Everything shown is the
// service's post; the choice lives in DiscoverPanelsBridge.moved_choice.
Panel {
    id: root

    title: DiscoverPanelRules.moved_title(DiscoverPanelsBridge.moved_server_name)
    subtitle: qsTr("Its Address changes setting is Ask")
    icon: "bell"
    card_max_width: 480

    onClose: DiscoverPanelsBridge.close_panel()
    onConfirm: DiscoverPanelsBridge.use_new_address()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 8

        PanelText {
            Layout.fillWidth: true
            strong: true
            text: qsTr("Its listing now gives a new address. Your saved copy still uses the old one.")
        }
        Repeater {
            model: 2
            delegate: RowLayout {
                id: line
                required property int index
                Layout.fillWidth: true
                spacing: 12
                Text {
                    Layout.preferredWidth: 110
                    Layout.alignment: Qt.AlignVCenter
                    text: line.index === 0 ? qsTr("Your copy") : qsTr("Discover now")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
                Text {
                    objectName: line.index === 0 ? "dmoved_old" : "dmoved_new"
                    Layout.fillWidth: true
                    text: line.index === 0 ? DiscoverPanelRules.moved_address_line(DiscoverPanelsBridge.moved_old_address, DiscoverPanelsBridge.moved_old_query_port) : DiscoverPanelRules.moved_address_line(DiscoverPanelsBridge.moved_new_address, DiscoverPanelsBridge.moved_new_query_port)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "JetBrains Mono"
                    font.pixelSize: 13
                    color: ThemeColours.text
                }
            }
        }
        PanelText {
            objectName: "dmoved_answer"
            Layout.fillWidth: true
            text: DiscoverPanelRules.moved_answer_text(DiscoverPanelsBridge.moved_last_answer_age)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.alignment: Qt.AlignVCenter
                text: qsTr("Next time")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
            Segmented {
                objectName: "dmoved_choice"
                items: [qsTr("Follow"), qsTr("Ask"), qsTr("Off")]
                current: DiscoverPanelsBridge.moved_choice
                onSelected: index => DiscoverPanelsBridge.moved_choice = index
            }
            Caption {
                Layout.alignment: Qt.AlignVCenter
                text: qsTr("also in Edit server")
            }
            Item {
                Layout.fillWidth: true
            }
        }
        // Why the new address wasn't taken: it can't be used, or it couldn't
        // be saved.
        ErrorLine {
            objectName: "dmoved_message"
            visible: DiscoverPanelsBridge.panel_message !== ""
            Layout.fillWidth: true
            text: DiscoverPanelsBridge.panel_message
        }
    }

    footer: [
        Button {
            objectName: "dmoved_keep"
            text: qsTr("Keep mine")
            onClicked: DiscoverPanelsBridge.keep_my_address()
        },
        Button {
            objectName: "dmoved_use"
            primary: true
            text: qsTr("Use the new address")
            badge: qsTr("Enter")
            enabled: !DiscoverPanelsBridge.panel_busy
            onClicked: DiscoverPanelsBridge.use_new_address()
        }
    ]
}

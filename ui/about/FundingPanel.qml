pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The notice that asks for help with the running costs, over the window
// after the first run until it is closed once. Closing asks the setup
// service, which stores the choice and takes the notice away.
Panel {
    id: root

    objectName: "funding_panel"
    icon: "heart"
    title: qsTr("Tarnik's running costs")
    card_max_width: 460
    body_min_width: 50

    onClose: FundingBridge.funding_closed()
    onConfirm: FundingBridge.funding_closed()

    // It opens as the first run ends, when the window also moves to the
    // start page, which takes the keyboard: the notice takes it back.
    Connections {
        target: Shell
        function onPage_entered() {
            root.take_focus();
        }
    }

    // The body lays its children out: this one takes the body's width, and
    // the notice wraps 16 px inside it on each side.
    Column {
        id: notice_column
        Layout.fillWidth: true
        spacing: 8

        PanelText {
            objectName: "funding_notice"
            x: 16
            width: Math.max(0, notice_column.width - 32)
            strong: true
            text: Fund.fund_notice()
        }
        TextLink {
            objectName: "funding_donations_link"
            x: 16
            text: UpdatesBridge.site_host + "/donations"
            font.pixelSize: 13
            onClicked: UpdatesBridge.open_link(MakerLink.Donations)
        }
    }

    footer: [
        Button {
            objectName: "funding_close_button"
            primary: true
            text: qsTr("Close")
            badge: qsTr("Esc")
            onClicked: FundingBridge.funding_closed()
        }
    ]
}

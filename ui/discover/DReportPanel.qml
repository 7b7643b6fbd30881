pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Reporting a Discover listing: one of three reasons, an optional text,
// and Send. The choice and the text live in DiscoverPanelsBridge; the
// service sends, then closes the panel or shows why it couldn't. Enter
// sends only once a reason is chosen and nothing is under way; in the text
// box it makes a new line.
Panel {
    id: root

    readonly property bool can_send: DiscoverPanelRules.report_can_send(DiscoverPanelsBridge.report_reason, DiscoverPanelsBridge.panel_busy) && !DiscoverPanelRules.report_too_long(DiscoverPanelsBridge.report_details)

    function send() {
        if (root.can_send)
            DiscoverPanelsBridge.send_report();
    }

    title: qsTr("Report listing")
    subtitle: DiscoverPanelsBridge.report_listing_name
    icon: "flag"
    card_max_width: 480
    note: qsTr("Tarnik reviews every report.")

    onClose: DiscoverPanelsBridge.close_panel()
    onConfirm: root.send()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        PanelText {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            strong: true
            text: qsTr("Report what the listing says or shows, not how the server plays.")
        }
        Repeater {
            model: [ReportReason.Offensive, ReportReason.Impersonation, ReportReason.Other]
            delegate: ReasonRow {
                required property int index
                required property int modelData
                objectName: "dreport_reason_" + index
                Layout.fillWidth: true
                reason: modelData
            }
        }
        Text {
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            text: qsTr("What's wrong")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Area {
            objectName: "dreport_details"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(64, text_height + 12)
            placeholder: qsTr("Tell us enough to check it.")
            text: DiscoverPanelsBridge.report_details
            onEdited: text => DiscoverPanelsBridge.report_details = text
        }
        Caption {
            objectName: "dreport_count"
            Layout.alignment: Qt.AlignRight
            color: DiscoverPanelRules.report_too_long(DiscoverPanelsBridge.report_details) ? ThemeColours.danger : ThemeColours.text_muted
            text: DiscoverPanelRules.report_count(DiscoverPanelsBridge.report_details)
        }
        ErrorLine {
            objectName: "dreport_error"
            visible: DiscoverPanelsBridge.report_error !== ""
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: DiscoverPanelsBridge.report_error
        }
    }

    footer: [
        Button {
            objectName: "dreport_cancel"
            text: qsTr("Cancel")
            onClicked: DiscoverPanelsBridge.close_panel()
        },
        Button {
            objectName: "dreport_send"
            primary: true
            text: DiscoverPanelRules.report_send_label(DiscoverPanelsBridge.panel_busy)
            enabled: root.can_send
            disabled_note: DiscoverPanelsBridge.report_reason < 0 ? qsTr("choose what you're reporting") : ""
            onClicked: DiscoverPanelsBridge.send_report()
        }
    ]
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Launch without {n} mods?": the mods a launch would go without, and the
// two ways out. Cancel goes back to the summary when the panel came from it.
Panel {
    id: root

    readonly property int count: ServerPanelsBridge.skip_mods.count

    function cancel() {
        ServerPanelsBridge.summary_choice(ServerPanelsBridge.skip_from_summary ? SummaryAnswer.BackToSummary
                                                                          : SummaryAnswer.Cancel);
    }

    icon: "warn"
    icon_color: ThemeColours.warning
    title: qsTr("Launch without %n mods?", "", count)
    subtitle: ServerPanelsBridge.panel_title
    card_max_width: 460

    onClose: cancel()
    onConfirm: ServerPanelsBridge.summary_choice(SummaryAnswer.WithoutMods)

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8

        PanelText {
            objectName: "skip_lead"
            Layout.fillWidth: true
            strong: true
            text: qsTr("These mods aren't ready:")
        }

        ModStateList {
            objectName: "skip_mods"
            lines: ServerPanelsBridge.skip_mods
            view: root.body_view
        }

        PanelText {
            objectName: "skip_refusal"
            Layout.fillWidth: true
            text: qsTr("The server will refuse the join without them.")
        }
    }

    footer: [
        Button {
            objectName: "skip_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.cancel()
        },
        Button {
            objectName: "skip_launch"
            primary: true
            text: qsTr("Launch anyway")
            badge: qsTr("Enter")
            onClicked: ServerPanelsBridge.summary_choice(SummaryAnswer.WithoutMods)
        }
    ]
}

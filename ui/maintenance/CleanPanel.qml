pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Free {}?": what a clean-up deletes, one line per kind with its size, and
// "Free {}". Closing never stops a clean-up under way; its end closes the
// panel and measures again.
Panel {
    id: root

    function close_panel() {
        MaintenanceBridge.clean_panel_open = false;
    }

    icon: "trash"
    title: MaintenanceRules.clean_title(MaintenanceBridge.storage_total)
    subtitle: qsTr("Deleted at once; this can't be undone")
    card_max_width: 460

    onClose: root.close_panel()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        ColumnLayout {
            objectName: "clean_rows"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 4

            Repeater {
                model: MaintenanceBridge.clean_rows
                delegate: RowLayout {
                    id: line
                    required property string size
                    required property int kind
                    required property int index
                    objectName: "clean_row_" + index
                    Layout.fillWidth: true
                    spacing: 0

                    PanelText {
                        Layout.alignment: Qt.AlignTop
                        text: "•  "
                    }
                    PanelText {
                        Layout.alignment: Qt.AlignTop
                        strong: true
                        font.weight: Font.DemiBold
                        text: line.size
                    }
                    PanelText {
                        objectName: "clean_row_kind"
                        Layout.fillWidth: true
                        text: MaintenanceRules.clean_kind_text(line.kind)
                    }
                }
            }
        }
        PanelText {
            Layout.fillWidth: true
            text: qsTr("Mods your servers use, your settings and this week's logs stay.")
        }
    }

    footer: [
        Button {
            objectName: "clean_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "free_button"
            icon: "trash"
            danger: true
            enabled: !MaintenanceBridge.freeing
            text: MaintenanceRules.free_button(MaintenanceBridge.storage_total)
            onClicked: MaintenanceBridge.free_space()
        }
    ]
}

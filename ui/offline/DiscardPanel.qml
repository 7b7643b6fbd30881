pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Asks before the open profile's unsaved changes go: opening another
// profile, or a new one, waits for "Discard". "Keep editing", Escape and
// the close button only close the panel.
Panel {
    id: root

    title: OfflineScreenRules.discard_title(OfflineBridge.profile_name)
    icon: "warn"
    icon_color: ThemeColours.warning
    card_max_width: 460

    function keep_editing() {
        OfflineBridge.open_panel = OfflinePanel.None;
    }

    onClose: root.keep_editing()
    onConfirm: OfflineBridge.discard_changes()

    footer: [
        Button {
            objectName: "keep_editing_button"
            text: qsTr("Keep editing")
            badge: qsTr("Esc")
            onClicked: root.keep_editing()
        },
        Button {
            objectName: "discard_button"
            text: qsTr("Discard")
            badge: qsTr("Enter")
            danger: true
            onClicked: OfflineBridge.discard_changes()
        }
    ]
}

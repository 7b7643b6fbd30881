pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The open profile's mods: the heading with their count and Auto-order, one
// row a mod in load order (a variant's modpack's first, locked), the note
// that a modpack's mods change in the modpack, and the ways to add mods.
ColumnLayout {
    id: root

    // The least width that shows a mod row's cells and the add row whole.
    readonly property real least_width: Math.max(
        heading_line.implicitWidth, add_row.implicitWidth,
        mod_repeater.count > 0 && mod_repeater.itemAt(0) ? mod_repeater.itemAt(0).implicitWidth : 0)

    spacing: 0

    // The heading line, 32 px under the area above.
    RowLayout {
        id: heading_line
        Layout.topMargin: 32
        Layout.fillWidth: true
        Layout.preferredHeight: 32
        spacing: 8

        Text {
            objectName: "mods_heading"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            verticalAlignment: Text.AlignVCenter
            text: OfflineScreenRules.mods_heading(OfflineBridge.profile_mods.count)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColours.text_secondary
        }
        Button {
            objectName: "auto_order_button"
            Layout.bottomMargin: 4
            icon: "sort"
            text: qsTranslate("OfflineScreen", "Auto-order")
            tip: qsTranslate("OfflineScreen", "Puts frameworks first, as their Workshop pages ask")
            onClicked: OfflineBridge.auto_order()
        }
    }

    Column {
        id: mod_rows
        objectName: "mod_rows"
        Layout.fillWidth: true

        Repeater {
            id: mod_repeater
            model: OfflineBridge.profile_mods
            delegate: OfflineModRow {
                width: mod_rows.width
                height: 36
            }
        }
    }

    // A variant's note under its list.
    BoundLoader {
        active: OfflineBridge.kind === ProfileKind.Variant
        visible: active
        Layout.fillWidth: true
        sourceComponent: Row {
            objectName: "variant_part"
            topPadding: 6
            spacing: 6
            height: 6 + 18

            Icon {
                y: 6 + 2
                name: "lock"
                size: 13
                color: ThemeColours.text_muted
            }
            Text {
                height: 18
                verticalAlignment: Text.AlignVCenter
                text: qsTranslate("OfflineScreen", "The modpack's mods are changed in the modpack.")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    // The add row.
    RowLayout {
        id: add_row
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        Layout.fillWidth: true
        spacing: 8

        Field {
            objectName: "workshop_field"
            Layout.fillWidth: false
            Layout.preferredWidth: 200
            placeholder: qsTranslate("OfflineScreen", "Workshop ID or link")
            text: OfflineBridge.workshop_id_text
            error: OfflineBridge.workshop_id_error
            // A pasted link has no use for more.
            max_length: 2048
            onEdited: (typed) => OfflineBridge.workshop_id_text = typed
            onAccepted: OfflineBridge.add_workshop_mod(OfflineBridge.workshop_id_text)
        }
        Button {
            objectName: "add_workshop_button"
            icon: "plus"
            text: qsTranslate("OfflineScreen", "Add")
            onClicked: OfflineBridge.add_workshop_mod(OfflineBridge.workshop_id_text)
        }
        Button {
            objectName: "add_installed_button"
            icon: "mods"
            text: qsTranslate("OfflineScreen", "Add from installed…")
            onClicked: OfflineBridge.open_mod_picker()
        }
        Button {
            objectName: "add_folder_button"
            icon: "folder"
            text: qsTranslate("OfflineScreen", "Add a local folder…")
            onClicked: OfflineBridge.add_local_folder()
        }
        Item {
            Layout.fillWidth: true
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Adds Workshop mods already installed on this PC to the open profile. The
// offline service posts the rows (the profile's own mods left out), answers
// the search and keeps what is chosen; a row's click only asks it to flip
// the row. The list scrolls on its own, under the search field and the
// column heads, so 2,000 installed mods make only the rows in view.
Panel {
    id: root

    readonly property int chosen: OfflineBridge.picker_chosen_count
    // The list's height: all its rows when they fit in the window, else
    // what the window leaves the body under the search row and the heads.
    readonly property real list_room: Math.max(60, height - 40 - header_height - footer_height - 12
                                                   - 44 - 28)

    function close_panel() {
        OfflineBridge.open_panel = OfflinePanel.None;
    }
    function add() {
        if (chosen > 0)
            OfflineBridge.add_picked_mods();
    }

    title: qsTr("Add from installed mods")
    subtitle: OfflinePanelRules.pick_subtitle(OfflineBridge.profile_name)
    icon: "mods"
    note: OfflinePanelRules.pick_note(chosen)
    card_max_width: 640

    onClose: root.close_panel()
    onConfirm: root.add()

    // The search field and the column heads stay above the rows (a list's
    // header can't hold the bound components this file makes).
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 28 + 16

            Field {
                objectName: "picker_search"
                x: 12
                y: 8
                width: Math.max(60, parent.width - 24)
                height: 28
                icon: "search"
                placeholder: qsTr("Search installed mods")
                text: OfflineBridge.picker_search
                onEdited: typed => OfflineBridge.picker_search_changed(typed)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.preferredHeight: 28
            spacing: 8

            Item {
                Layout.preferredWidth: 22
            }
            Caption {
                Layout.fillWidth: true
                text: qsTr("Mod")
            }
            Caption {
                Layout.preferredWidth: 120
                text: qsTr("Workshop ID")
            }
            Caption {
                Layout.preferredWidth: 80
                horizontalAlignment: Text.AlignRight
                text: qsTr("Size")
            }
        }
    }

    ListView {
        id: list
        objectName: "picker_list"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, root.list_room)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: OfflineBridge.picker_rows
        reuseItems: true
        // Only the rows in view: each search rebinds every row the list has
        // made, and rows made ahead of the scroll would double that.
        cacheBuffer: 0

        delegate: Rectangle {
            id: row
            objectName: "picker_row_" + index
            required property pickerModRow record
            required property int index

            x: 16
            width: ListView.view.width - 32
            height: 32
            radius: 4
            color: record.chosen ? WindowTheme.highlight : area.containsMouse ? ThemeColours.hover : "transparent"

            // The row's parts placed by hand, as a RowLayout with 8 px of
            // spacing and margins would place them (the name takes what the
            // fixed columns leave): a row made as it scrolls in or as a
            // search grows the list costs less without a layout of its own.
            CheckBox {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                checked: row.record.chosen
            }
            // The name, the Workshop ID and the size, drawn by one item in
            // the row's colour, clear of its rounded corners: each search
            // shows new words in every row in view, and as text items each
            // was laid out anew and given a node of its own; here the
            // layouts come from the cache the lists share, without the
            // shaper's extras.
            RowTexts {
                x: 8 + 22 + 8
                width: Math.max(0, row.width - x - 8)
                height: parent.height
                fillColor: row.record.chosen ? WindowTheme.highlight
                         : area.containsMouse ? ThemeColours.hover : ThemeColours.surface_header
                RowLine {
                    id: name_line
                    width: Math.max(0, row.width - 16 - 22 - 120 - 80 - 3 * 8)
                    text: row.record.name
                    color: ThemeColours.text
                }
                RowLine {
                    x: name_line.width + 8
                    width: 120
                    pixel_size: 12
                    monospace: true
                    text: row.record.workshop_id
                    color: ThemeColours.text_secondary
                }
                RowLine {
                    x: name_line.width + 8 + 120 + 8
                    width: 80
                    align_end: true
                    pixel_size: 12
                    monospace: true
                    text: row.record.size
                    color: ThemeColours.text_secondary
                }
            }

            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: OfflineBridge.toggle_picked_mod(row.index)
            }
        }
    }

    footer: [
        Button {
            objectName: "picker_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "picker_add_button"
            text: OfflinePanelRules.pick_add_label(root.chosen)
            icon: "plus"
            badge: qsTr("Enter")
            disabled_note: qsTr("choose one")
            primary: true
            enabled: root.chosen > 0
            onClicked: root.add()
        }
    ]
}

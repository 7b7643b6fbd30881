pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The administrator's Discover groups: every group with its number of
// servers and Delete, and a field to create one. What it shows is the
// service's; the field's text lives in DiscoverPanelsBridge. Enter in the
// field creates past the button's check (the service drops a blank name).
// The groups scroll on their own, above the field, so hundreds of them make
// only the rows in view.
Panel {
    id: root

    // The list's height: all its rows when they fit in the window, else
    // what the window leaves the body beside the field and the message.
    readonly property real list_room: Math.max(48, height - 40 - header_height - footer_height - 12 - 16
                                                   - create_row.implicitHeight - 24
                                                   - (message.visible ? message.implicitHeight : 0))

    title: qsTr("Groups")
    subtitle: qsTr("Servers run by the same people. Owners pick one in their listing.")
    icon: "group"
    card_max_width: 560

    onClose: DiscoverPanelsBridge.close_panel()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        PanelList {
            list_name: "dgroups_list"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(content_height, root.list_room)
            model: DiscoverPanelsBridge.groups
            delegate: ListRow {
                id: group_row
                required property int index
                required property discoverItem record
                objectName: "dgroups_row_" + index
                width: ListView.view.width
                title: record.title
                detail: DiscoverPanelRules.group_count(record.count)
                action_label: qsTr("Delete")
                action_icon: "trash"
                onAction: DiscoverPanelsBridge.delete_group(group_row.record.number_id)
            }
        }
        RowLayout {
            id: create_row
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            Field {
                objectName: "dgroups_field"
                Layout.fillWidth: true
                Layout.minimumWidth: 60
                max_length: 200
                placeholder: qsTr("New group name")
                text: DiscoverPanelsBridge.group_name_input
                onEdited: text => DiscoverPanelsBridge.group_name_input = text
                keeps_enter: true
                onAccepted: DiscoverPanelsBridge.create_group(DiscoverPanelsBridge.group_name_input)
            }
            Button {
                objectName: "dgroups_create"
                text: qsTr("Create")
                icon: "plus"
                enabled: DiscoverPanelsBridge.group_name_input !== "" && !DiscoverPanelsBridge.panel_busy
                onClicked: DiscoverPanelsBridge.create_group(DiscoverPanelsBridge.group_name_input)
            }
        }
        ErrorLine {
            id: message
            objectName: "dgroups_message"
            visible: DiscoverPanelsBridge.panel_message !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: DiscoverPanelsBridge.panel_message
        }
    }

    footer: [
        Button {
            objectName: "dgroups_close"
            text: qsTr("Close")
            onClicked: DiscoverPanelsBridge.close_panel()
        }
    ]
}

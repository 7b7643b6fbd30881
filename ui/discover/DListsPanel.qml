pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Discover server lists: the lists the user follows (follow one by its
// ID or alias, unfollow), then the user's own (copy an ID, delete, create),
// the last request's failure and how servers get into a list. It keeps
// nothing: the rows are the service's and the fields' texts live in
// DiscoverPanelsBridge, so they outlast a closing. Only the service closes
// it; Enter, Up and Down do nothing here.
Panel {
    id: root

    title: qsTr("Server lists")
    subtitle: qsTr("A list is a set of Discover servers someone picked. Follow one to see it as a filter.")
    subtitle_wraps: true
    icon: "listi"
    card_max_width: 640
    body_min_width: 50

    onClose: DiscoverPanelsBridge.close_panel()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 8
        spacing: 0

        SectionHeader {
            Layout.fillWidth: true
            title: qsTr("Following")
        }
        Repeater {
            model: DiscoverPanelsBridge.followed_lists
            delegate: ListRow {
                id: followed
                required property int index
                required property discoverItem record
                objectName: "dlists_followed_" + index
                Layout.fillWidth: true
                title: record.title
                detail: DiscoverMenuRules.followed_detail(record)
                action_label: qsTr("Unfollow")
                onAction: DiscoverPanelsBridge.unfollow_list(followed.record.id)
            }
        }
        Caption {
            objectName: "dlists_none_followed"
            visible: DiscoverPanelsBridge.followed_lists.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("You aren't following any lists yet.")
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Field {
                objectName: "dlists_follow_field"
                Layout.fillWidth: true
                max_length: 1024
                placeholder: qsTr("List ID or alias")
                text: DiscoverPanelsBridge.follow_text
                onEdited: text => DiscoverPanelsBridge.follow_text = text
                keeps_enter: true
                onAccepted: DiscoverPanelsBridge.follow_list(DiscoverPanelsBridge.follow_text)
            }
            Button {
                objectName: "dlists_follow"
                text: qsTr("Follow")
                enabled: DiscoverPanelsBridge.follow_text !== "" && !DiscoverPanelsBridge.panel_busy
                onClicked: DiscoverPanelsBridge.follow_list(DiscoverPanelsBridge.follow_text)
            }
        }
        SectionHeader {
            Layout.fillWidth: true
            Layout.topMargin: 8
            title: qsTr("Yours")
            subtitle: qsTr("share a list by its ID or alias")
        }
        Repeater {
            model: DiscoverPanelsBridge.own_lists
            delegate: ListRow {
                id: own
                required property int index
                required property discoverItem record
                objectName: "dlists_own_" + index
                Layout.fillWidth: true
                title: record.title
                detail: DiscoverMenuRules.own_detail(record)
                action_label: qsTr("Copy ID")
                action_icon: "copy"
                show_delete: true
                delete_tip: qsTr("Delete")
                onAction: DiscoverPanelsBridge.copy_list_id(own.record.id)
                onRemove: DiscoverPanelsBridge.delete_list(own.record.id)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Field {
                objectName: "dlists_create_field"
                Layout.fillWidth: true
                max_length: 1024
                placeholder: qsTr("New list name")
                text: DiscoverPanelsBridge.new_list_name
                onEdited: text => DiscoverPanelsBridge.new_list_name = text
                keeps_enter: true
                onAccepted: DiscoverPanelsBridge.create_list(DiscoverPanelsBridge.new_list_name)
            }
            Button {
                objectName: "dlists_create"
                text: qsTr("Create")
                icon: "plus"
                enabled: DiscoverPanelsBridge.new_list_name !== "" && !DiscoverPanelsBridge.panel_busy
                onClicked: DiscoverPanelsBridge.create_list(DiscoverPanelsBridge.new_list_name)
            }
        }
        ErrorLine {
            objectName: "dlists_notice"
            visible: DiscoverPanelsBridge.lists_notice !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            one_line: true
            text: DiscoverPanelsBridge.lists_notice
        }
        Caption {
            objectName: "dlists_hint"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: qsTr("Add a server to one of your lists from its right-click menu or the details panel: Add to a list.")
        }
    }

    footer: [
        Button {
            objectName: "dlists_close"
            text: qsTr("Close")
            onClicked: DiscoverPanelsBridge.close_panel()
        }
    ]
}

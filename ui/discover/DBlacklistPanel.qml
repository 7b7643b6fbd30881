pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Discover blacklist for an administrator: each blacklisted address or
// Steam account with its reason and Remove. Entries are added from the
// administration panel. While the list loads it says so, and after a
// failed fetch only the failure shows: "Nothing is blacklisted." only when
// that is what the directory said. The entries scroll on their own, above
// the lines under them, so a blacklist of thousands makes only the rows in
// view.
Panel {
    id: root

    readonly property string empty_text: DiscoverPanelRules.blacklist_empty_text(DiscoverPanelsBridge.blacklist_entries.count, DiscoverPanelsBridge.panel_busy, DiscoverPanelsBridge.panel_message)
    // The list's height: all its rows when they fit in the window, else
    // what the window leaves the body beside the lines under the list.
    readonly property real list_room: Math.max(48, height - 40 - header_height - footer_height - 12 - 16
                                                   - (empty.visible ? empty.implicitHeight + 16 : 0)
                                                   - (message.visible ? message.implicitHeight + 4 : 0))

    title: qsTr("Blacklist")
    subtitle: qsTr("Addresses and Steam accounts that can't list a server.")
    icon: "close"
    card_max_width: 600

    onClose: DiscoverPanelsBridge.close_panel()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        PanelList {
            list_name: "dblacklist_list"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(content_height, root.list_room)
            model: DiscoverPanelsBridge.blacklist_entries
            delegate: ListRow {
                id: entry
                required property int index
                required property discoverItem record
                objectName: "dblacklist_row_" + index
                width: ListView.view.width
                title: record.title
                detail: DiscoverPanelRules.blacklist_detail(record.kind, record.info)
                action_label: qsTr("Remove")
                onAction: DiscoverPanelsBridge.remove_blacklist_entry(entry.record.number_id)
            }
        }
        PanelText {
            id: empty
            objectName: "dblacklist_empty"
            visible: root.empty_text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: root.empty_text
        }
        ErrorLine {
            id: message
            objectName: "dblacklist_message"
            visible: DiscoverPanelsBridge.panel_message !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            text: DiscoverPanelsBridge.panel_message
        }
    }

    footer: [
        Button {
            objectName: "dblacklist_close"
            text: qsTr("Close")
            onClicked: DiscoverPanelsBridge.close_panel()
        }
    ]
}

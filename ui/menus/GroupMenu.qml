pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Servers screen's group filter: "All groups" and every saved group,
// the filter in force marked. A choice goes to the list service first and
// then closes the menu, also for the group already in force.
MenuFrame {
    id: root

    function choose(group_id: int) {
        ListBridge.set_group_filter(group_id);
        ListBridge.open_menu = ListMenu.None;
    }

    anchor_x: ListBridge.menu_x
    anchor_y: ListBridge.menu_y
    menu_width: 220

    MenuItem {
        objectName: "group_all"
        width: root.row_width
        text: qsTr("All groups")
        highlighted: ListBridge.group_filter < 0
        onClicked: root.choose(-1)
    }
    Repeater {
        model: ListBridge.server_groups
        delegate: MenuItem {
            id: group_row
            required property int index
            required property int id
            required property string name
            objectName: "group_" + index
            width: root.row_width
            text: name
            highlighted: ListBridge.group_filter >= 0 && ListBridge.group_filter === id
            onClicked: root.choose(group_row.id)
        }
    }
    BoundLoader {
        active: ListBridge.server_groups.count === 0
        visible: active
        width: root.row_width
        height: active ? 24 : 0
        sourceComponent: Text {
            objectName: "group_none"
            verticalAlignment: Text.AlignVCenter
            text: qsTr("No groups yet")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
        }
    }
}

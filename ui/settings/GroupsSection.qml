pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 2, Server groups: the groups of this PC with their servers and
// their own launch defaults, renamed in place and deleted at once; "New
// group" in the heading makes the next free "New group". Every change goes
// to the settings service, whose post of the groups is what shows it.
SettingsBlock {
    id: root

    top_padding: 32

    BoundLoader {
        objectName: "heading_2"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.ServerGroups).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.ServerGroups
            button_icon: "plus"
            button_text: qsTranslate("SettingsScreen", "New group")
            onPressed: SettingsBridge.action(SettingsAction.NewGroup)
        }
    }

    BoundLoader {
        id: table_slot
        objectName: "row_13"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Groups).shown
        sourceComponent: GroupsTable {
            block: root
            top_in_block: table_slot.y
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 6, Window: putting the main window back to its standard size.
SettingsBlock {
    id: root

    top_padding: 32

    BoundLoader {
        objectName: "heading_6"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.WindowLayout).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.WindowLayout
        }
    }

    BoundLoader {
        objectName: "row_30"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.WindowLayout).shown
        sourceComponent: ActionRow {
            key: SettingsRow.WindowLayout
            section: SettingsSection.WindowLayout
            pc: true
            title: qsTranslate("SettingsScreen", "Window layout")
            // Nothing stores the window's place or the list's columns: the
            // reset gives the standard size back, no more.
            note: qsTranslate("SettingsScreen", "Puts the window back to its standard size.")
            label: qsTranslate("SettingsScreen", "Reset layout")
            icon: "refresh"
            onClicked: SettingsBridge.action(SettingsAction.ResetLayout)
        }
    }
}

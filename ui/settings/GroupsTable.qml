pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The groups table: its column titles, one 46 px row per group (its name or
// the rename field, its servers, its two choices, Rename and Delete) and the
// note under it. The choices show the posted values and send positions.
Column {
    id: root

    // The section's block and where the table starts in it: a group's line
    // outside the scroll area isn't drawn (see SettingsBlock).
    property SettingsBlock block: null
    property real top_in_block: 0

    readonly property string group_title: qsTranslate("SettingsScreen", "Group")
    readonly property string servers_title: qsTranslate("SettingsScreen", "Servers")
    readonly property string fix_title: qsTranslate("SettingsScreen", "When mods need updating")
    readonly property string launch_title: qsTranslate("SettingsScreen", "Launch when ready")

    // Made once and kept while the search hides it (SettingsBlock), the table
    // registers its words each time its loader gives it, made or brought
    // back, as a row made anew would.
    function register_words() {
        SettingsBridge.index_row(root.group_title + " " + root.servers_title + " "
                                 + root.fix_title + " " + root.launch_title, SettingsRow.Groups,
                                 SettingsSection.ServerGroups);
    }
    Connections {
        target: root.parent as BoundLoader
        function onLoaded() {
            root.register_words();
        }
    }

    component Title: Text {
        Layout.preferredHeight: 32
        height: 32
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }

    Rectangle {
        objectName: "groups_rule"
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        objectName: "groups_head"
        width: root.width
        height: 32
        spacing: 8

        Title {
            Layout.fillWidth: true
            text: root.group_title
        }
        Title {
            Layout.preferredWidth: 72
            text: root.servers_title
        }
        Title {
            Layout.preferredWidth: 236
            text: root.fix_title
        }
        Title {
            Layout.preferredWidth: 176
            text: root.launch_title
        }
        Item {
            Layout.preferredWidth: 60
        }
    }

    Repeater {
        model: SettingsBridge.groups
        delegate: Item {
            id: group
            required property string name
            required property int group_id
            required property int servers
            required property int fix
            required property int launch

            readonly property bool renaming: SettingsBridge.renaming_group === group.group_id

            objectName: "group_row_" + group.group_id
            width: root.width
            opacity: !root.block || root.block.band_shown(root.top_in_block + group.y, group.height)
                     ? 1 : 0
            height: 46

            Rectangle {
                width: group.width
                height: 1
                color: ThemeColours.hover
            }

            RowLayout {
                width: group.width
                height: 46
                spacing: 8

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 46

                    Text {
                        objectName: "group_name"
                        visible: !group.renaming
                        width: parent.width
                        height: 46
                        verticalAlignment: Text.AlignVCenter
                        text: group.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 13
                        color: ThemeColours.text
                    }
                    BoundLoader {
                        objectName: "group_rename"
                        active: group.renaming
                        width: parent.width
                        y: 9
                        sourceComponent: Line {
                            id: rename_field
                            name: qsTranslate("SettingsScreen", "Group name")
                            text: group.name
                            Component.onCompleted: rename_field.take_focus()
                            onCommitted: (text) => {
                                // Made once per rename: the focus leaving
                                // after Enter sends nothing more.
                                if (SettingsBridge.renaming_group !== group.group_id)
                                    return;
                                SettingsBridge.renaming_group = -1;
                                SettingsBridge.group_action(group.group_id, GroupAction.Rename, text);
                            }
                        }
                    }
                }
                Text {
                    objectName: "group_servers"
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 46
                    verticalAlignment: Text.AlignVCenter
                    text: String(group.servers)
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
                Item {
                    Layout.preferredWidth: 236
                    Layout.preferredHeight: 46
                    Segmented {
                        objectName: "group_fix"
                        anchors.verticalCenter: parent.verticalCenter
                        items: [qsTranslate("SettingsScreen", "Default"), qsTranslate("SettingsScreen", "Auto"), qsTranslate("SettingsScreen", "Ask"), qsTranslate("SettingsScreen", "Skip")]
                        current: group.fix
                        onSelected: (index) => SettingsBridge.set_group_choice(GroupSetting.ModFix, group.group_id,
                                                                               index)
                    }
                }
                Item {
                    Layout.preferredWidth: 176
                    Layout.preferredHeight: 46
                    Segmented {
                        objectName: "group_launch"
                        anchors.verticalCenter: parent.verticalCenter
                        items: [qsTranslate("SettingsScreen", "Default"), qsTranslate("SettingsScreen", "On"), qsTranslate("SettingsScreen", "Off")]
                        current: group.launch
                        onSelected: (index) => SettingsBridge.set_group_choice(GroupSetting.LaunchWhenReady,
                                                                               group.group_id, index)
                    }
                }
                Row {
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 46
                    spacing: 8

                    GroupIcon {
                        objectName: "group_rename_button"
                        icon: "edit"
                        tip: qsTranslate("SettingsScreen", "Rename")
                        onClicked: SettingsBridge.renaming_group = group.group_id
                    }
                    GroupIcon {
                        objectName: "group_delete_button"
                        icon: "trash"
                        tip: qsTranslate("SettingsScreen", "Delete group")
                        onClicked: SettingsBridge.group_action(group.group_id, GroupAction.Delete)
                    }
                }
            }
        }
    }

    SettingNote {
        objectName: "groups_note"
        topPadding: 8
        bottomPadding: 12
        width: root.width
        text: qsTranslate("SettingsScreen", "Default follows Launching above; a server can still choose for itself (Edit server). Deleting a group keeps its servers; they move to no group.")
    }

    component GroupIcon: Item {
        id: icon_button
        property string icon: ""
        property string tip: ""
        signal clicked
        width: 26
        height: 46
        Icon {
            anchors.centerIn: parent
            name: icon_button.icon
            size: 14
            color: ThemeColours.text_muted
        }
        ClickArea {
            anchors.fill: parent
            tip: icon_button.tip
            onClicked: icon_button.clicked()
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Edit server": every setting of one saved server as a form. The form lives
// in ServerPanelsExtraBridge (filled by the list service at opening); the
// panel only binds its fields to it, checks what must be right before Save
// (the address and the ports) and calls Save or close.
Panel {
    id: root

    readonly property real label_width: EditRules.label_width(root.width, false)
    readonly property real advanced_label_width: EditRules.label_width(root.width, true)
    readonly property string blocking_problem: EditRules.blocking_problem(
        ServerPanelsExtraBridge.address, ServerPanelsExtraBridge.game_port,
        ServerPanelsExtraBridge.query_port)
    readonly property bool game_port_valid: EditRules.port_ok(ServerPanelsExtraBridge.game_port)
    readonly property bool query_port_valid: EditRules.query_port_ok(
        ServerPanelsExtraBridge.query_port)
    // A linked server that follows its listing takes its address from there.
    readonly property bool address_editable: !(ServerPanelsExtraBridge.discover_name_offered
                                               && ServerPanelsExtraBridge.address_changes === AddressChanges.Follow)
    // A password is kept and will still be kept after Save as things stand.
    readonly property bool stored_look: (ServerPanelsExtraBridge.password_state === PasswordState.Stored
                                         || ServerPanelsExtraBridge.password_state === PasswordState.Needed)
                                        && !ServerPanelsExtraBridge.clear_password
                                        && !ServerPanelsExtraBridge.ask_every_time
    readonly property bool wipe_tag_shown: ServerPanelsExtraBridge.wipe_date_text !== ""
        && ServerPanelsExtraBridge.wipe_date_text === ServerPanelsExtraBridge.loaded_wipe_date
        && ServerPanelsExtraBridge.wipe_days_left >= 0

    function save() {
        if (root.blocking_problem !== "")
            return;
        ServerPanelsExtraBridge.save_edit();
        // A date Save refused is marked on its row, which may be scrolled
        // out of sight: bring the row to the top of the form.
        if (ServerPanelsExtraBridge.wipe_date_invalid)
            root.bring_to_top(wipe_row);
    }
    function bring_to_top(item: Item) {
        const view = root.body_view;
        const top = item.mapToItem(view.contentItem, 0, 0).y;
        if (top >= view.contentY && top + item.height <= view.contentY + view.height)
            return;
        const end = Math.max(0, view.contentHeight - view.height);
        view.contentY = Math.max(0, Math.min(top - 8, end));
    }

    title: qsTr("Edit server")
    subtitle: ServerPanelsBridge.panel_title + " · " + ServerPanelsBridge.panel_subtitle + " · "
              + (ServerPanelsExtraBridge.discover_name_offered ? "" : qsTr("not on Discover"))
    subtitle_accent: ServerPanelsExtraBridge.discover_name_offered ? qsTr("Linked to Discover") : ""
    card_max_width: 640
    note: EditRules.status_line(ServerPanelsExtraBridge.save_error)

    onClose: ServerPanelsBridge.close_server_panel()
    onConfirm: root.save()

    // Keys a focused field lets through: Esc leaves the field, keeping what
    // was typed (the next Esc closes), the arrows go nowhere.
    onControl_key: event => {
        switch (event.key) {
        case Qt.Key_Escape:
            root.take_focus();
            break;
        case Qt.Key_Up:
        case Qt.Key_Down:
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    // Basics
    SectionHeading {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 8
        text: qsTr("Basics")
    }
    // The name with its source beside it, and the sources' hint under both.
    EditFormRow {
        objectName: "edit_row_name"
        title: qsTr("Name")
        label_width: root.label_width

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Field {
                objectName: "edit_name"
                Layout.fillWidth: true
                Layout.minimumWidth: 60
                text: ServerPanelsExtraBridge.name
                read_only: ServerPanelsExtraBridge.name_source !== NameSource.Own
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.name = t
            }
            Segmented {
                objectName: "edit_name_source"
                Layout.alignment: Qt.AlignVCenter
                items: ServerPanelsExtraBridge.discover_name_offered
                       ? [qsTr("Yours"), qsTr("Server"), qsTr("Discover")]
                       : [qsTr("Yours"), qsTr("Server")]
                current: ServerPanelsExtraBridge.name_source
                onSelected: index => ServerPanelsExtraBridge.name_source = index
            }
        }
        Caption {
            objectName: "edit_name_hint"
            Layout.fillWidth: true
            text: ServerPanelsExtraBridge.discover_name_offered
                  ? qsTr("Discover follows the listing · Server uses its live name · Yours to type your own")
                  : qsTr("Server uses its live name · Yours to type your own")
        }
    }
    EditFormRow {
        objectName: "edit_row_kind"
        title: qsTr("Type")
        label_width: root.label_width

        Segmented {
            objectName: "edit_kind"
            items: [qsTr("PvE"), qsTr("PvP"), qsTr("PvP zones"), qsTr("Weekend PvP"),
                    qsTr("Roleplay")]
            // The segments are the kinds from PvE on; the chosen kind again
            // clears it.
            current: ServerPanelsExtraBridge.kind - ServerKind.PvE
            onSelected: index => ServerPanelsExtraBridge.kind
                        = (index + ServerKind.PvE === ServerPanelsExtraBridge.kind) ? ServerKind.None
                                                                                   : index + ServerKind.PvE
        }
    }
    EditFormRow {
        objectName: "edit_row_group"
        title: qsTr("Group")
        hint: qsTr("Group-wide defaults are set on the group.")
        label_width: root.label_width

        RowLayout {
            spacing: 8

            DropDown {
                objectName: "edit_group"
                visible: !ServerPanelsExtraBridge.adding_group
                Layout.preferredWidth: 180
                Layout.preferredHeight: 24
                entries: ServerPanelsExtraBridge.group_names
                current: ServerPanelsExtraBridge.group_choice
                empty_text: qsTr("No group")
                // The chosen group again takes the server out of it.
                onChosen: index => ServerPanelsExtraBridge.group_choice
                          = index === ServerPanelsExtraBridge.group_choice ? -1 : index
            }
            Field {
                objectName: "edit_new_group"
                visible: ServerPanelsExtraBridge.adding_group
                Layout.fillWidth: false
                Layout.preferredWidth: 180
                text: ServerPanelsExtraBridge.new_group_name
                placeholder: qsTr("The new group's name")
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.new_group_name = t
            }
            TextLink {
                objectName: "edit_new_group_link"
                text: ServerPanelsExtraBridge.adding_group ? qsTr("Cancel new group")
                                                           : qsTr("New group…")
                onClicked: {
                    ServerPanelsExtraBridge.new_group_name = "";
                    ServerPanelsExtraBridge.adding_group = !ServerPanelsExtraBridge.adding_group;
                }
            }
        }
    }
    EditFormRow {
        objectName: "edit_row_note"
        title: qsTr("Your note")
        hint: qsTr("Shown in the server's details and found by search.")
        label_width: root.label_width

        Area {
            objectName: "edit_note"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(64, text_height + 12)
            text: ServerPanelsExtraBridge.notes
            placeholder: qsTr("Anything you want to remember about this server")
            max_length: 65536
            onEdited: t => ServerPanelsExtraBridge.notes = t
        }
    }

    // Connection
    SectionHeading {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: qsTr("Connection")
    }
    EditFormRow {
        objectName: "edit_row_address_changes"
        visible: ServerPanelsExtraBridge.discover_name_offered
        title: qsTr("Address changes")
        label_width: root.label_width

        Segmented {
            objectName: "edit_address_changes"
            items: [qsTr("Follow"), qsTr("Ask"), qsTr("Off")]
            current: ServerPanelsExtraBridge.address_changes
            onSelected: index => ServerPanelsExtraBridge.address_changes = index
        }
        Caption {
            objectName: "edit_address_changes_hint"
            Layout.fillWidth: true
            text: ServerPanelsExtraBridge.address_changes === AddressChanges.Follow
                  ? qsTr("Follow: the address and ports follow the listing, even if the server changes host.")
                  : ServerPanelsExtraBridge.address_changes === AddressChanges.Ask
                  ? qsTr("Ask: when the listing's address changes, you're asked the next time you select or launch it.")
                  : qsTr("Off: the listing's address is never used here.")
        }
    }
    EditFormRow {
        objectName: "edit_row_address"
        title: qsTr("Address")
        label_width: root.label_width

        Field {
            objectName: "edit_address"
            Layout.minimumWidth: 220
            mono: true
            text: ServerPanelsExtraBridge.address
            read_only: !root.address_editable
            max_length: 1024
            onEdited: t => ServerPanelsExtraBridge.address = t
        }
        Caption {
            objectName: "edit_address_changed"
            visible: root.address_editable
                     && ServerPanelsExtraBridge.address !== ServerPanelsExtraBridge.stored_address
            Layout.fillWidth: true
            text: qsTr("Address changed. Your ports are kept as you typed them.")
        }
    }
    EditFormRow {
        objectName: "edit_row_ports"
        title: qsTr("Ports")
        hint: qsTr("Query port: blank means Tarnik works it out.")
        label_width: root.label_width

        RowLayout {
            spacing: 8

            Caption {
                text: qsTr("Game")
                color: ThemeColours.text_secondary
            }
            Field {
                objectName: "edit_game_port"
                compact: true
                mono: true
                Layout.fillWidth: false
                text: ServerPanelsExtraBridge.game_port
                read_only: !root.address_editable
                error: !root.game_port_valid
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.game_port = t
            }
            Caption {
                text: qsTr("Query")
                color: ThemeColours.text_secondary
            }
            Field {
                objectName: "edit_query_port"
                compact: true
                mono: true
                Layout.fillWidth: false
                text: ServerPanelsExtraBridge.query_port
                read_only: !root.address_editable
                error: !root.query_port_valid
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.query_port = t
            }
            Item {
                Layout.fillWidth: true
            }
        }
        ErrorLine {
            objectName: "edit_ports_error"
            visible: !root.game_port_valid || !root.query_port_valid
            Layout.fillWidth: true
            text: qsTr("Ports are 1 to 65535.")
        }
    }
    EditFormRow {
        objectName: "edit_row_password"
        title: qsTr("Password")
        hint: qsTr("Only if the server needs one.")
        label_width: root.label_width

        RowLayout {
            spacing: 8

            Field {
                objectName: "edit_new_password"
                visible: ServerPanelsExtraBridge.store_password
                Layout.fillWidth: false
                Layout.preferredWidth: 220
                text: ServerPanelsExtraBridge.new_password
                password: !ServerPanelsExtraBridge.show_password
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.new_password = t
            }
            Button {
                objectName: "edit_show_password"
                visible: ServerPanelsExtraBridge.store_password
                icon: "eye"
                text: ServerPanelsExtraBridge.show_password ? qsTr("Hide") : qsTr("Show")
                onClicked: ServerPanelsExtraBridge.show_password
                           = !ServerPanelsExtraBridge.show_password
            }
            Rectangle {
                visible: !ServerPanelsExtraBridge.store_password
                Layout.preferredWidth: 8
                Layout.preferredHeight: 8
                radius: 4
                color: password_state.color
            }
            Text {
                id: password_state
                objectName: "edit_password_state"
                visible: !ServerPanelsExtraBridge.store_password
                Layout.leftMargin: -2
                text: root.stored_look && ServerPanelsExtraBridge.password_state === PasswordState.Needed
                      ? qsTr("Stored, but it can't be read on this PC")
                      : root.stored_look ? qsTr("Stored") : qsTr("None stored")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                color: root.stored_look && ServerPanelsExtraBridge.password_state === PasswordState.Needed
                       ? ThemeColours.warning
                       : root.stored_look ? ThemeColours.success : ThemeColours.text_muted
            }
            Button {
                objectName: "edit_change_password"
                visible: !ServerPanelsExtraBridge.store_password
                         && !ServerPanelsExtraBridge.ask_every_time
                text: qsTr("Change")
                onClicked: {
                    ServerPanelsExtraBridge.store_password = true;
                    ServerPanelsExtraBridge.clear_password = false;
                }
            }
            Button {
                objectName: "edit_clear_password"
                visible: !ServerPanelsExtraBridge.store_password && root.stored_look
                text: qsTr("Clear")
                onClicked: ServerPanelsExtraBridge.clear_password = true
            }
            Item {
                Layout.fillWidth: true
            }
        }
        CheckRow {
            objectName: "edit_ask_every_time"
            text: qsTr("Ask every time")
            checked: ServerPanelsExtraBridge.ask_every_time
            onToggled: wanted => {
                ServerPanelsExtraBridge.ask_every_time = wanted;
                if (wanted) {
                    ServerPanelsExtraBridge.store_password = false;
                    ServerPanelsExtraBridge.new_password = "";
                }
            }
        }
        Caption {
            Layout.fillWidth: true
            text: qsTr("Asked at each launch and never saved. Use it when a saved password stops working.")
        }
    }
    EditFormRow {
        objectName: "edit_row_build"
        title: qsTr("DayZ build")
        hint: qsTr("Internal is for Bohemia's internal test builds.")
        label_width: root.label_width

        Segmented {
            objectName: "edit_build"
            items: [qsTr("Stable"), qsTr("Experimental"), qsTr("Internal")]
            current: ServerPanelsExtraBridge.build
            onSelected: index => ServerPanelsExtraBridge.build = index
        }
    }

    // Reboots
    SectionHeading {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: qsTr("Reboots")
    }
    EditFormRow {
        objectName: "edit_row_schedule"
        title: qsTr("Schedule")
        hint: qsTr("So the next-reboot countdown is right.")
        label_width: root.label_width

        RowLayout {
            spacing: 8

            Field {
                objectName: "edit_reboot_time"
                compact: true
                mono: true
                Layout.fillWidth: false
                placeholder: qsTr("04:00")
                text: ServerPanelsExtraBridge.reboot_time
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.reboot_time = t
            }
            Caption {
                text: qsTr("every")
                color: ThemeColours.text_secondary
            }
            Field {
                objectName: "edit_reboot_interval"
                compact: true
                mono: true
                Layout.fillWidth: false
                placeholder: "240"
                text: ServerPanelsExtraBridge.reboot_interval
                max_length: 1024
                onEdited: t => ServerPanelsExtraBridge.reboot_interval = t
            }
            Caption {
                text: qsTr("min")
                color: ThemeColours.text_secondary
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
    EditFormRow {
        objectName: "edit_row_show_as"
        title: qsTr("Show as")
        label_width: root.label_width

        Segmented {
            objectName: "edit_show_as"
            items: [qsTr("Time"), qsTr("Countdown")]
            current: ServerPanelsExtraBridge.show_countdown ? 1 : 0
            onSelected: index => ServerPanelsExtraBridge.show_countdown = index === 1
        }
    }

    // Wipe
    SectionHeading {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: qsTr("Wipe")
    }
    EditFormRow {
        id: wipe_row
        objectName: "edit_row_wipe"
        title: qsTr("Last wipe")
        hint: qsTr("The WIPE tag and the Wipe filter show for 14 days after it.")
        label_width: root.label_width

        RowLayout {
            spacing: 8

            Field {
                objectName: "edit_wipe_date"
                Layout.fillWidth: false
                Layout.preferredWidth: 160
                mono: true
                text: ServerPanelsExtraBridge.wipe_date_text
                placeholder: ServerPanelsExtraBridge.date_format_hint
                icon: "calendar"
                error: ServerPanelsExtraBridge.wipe_date_invalid
                max_length: 1024
                onEdited: t => {
                    ServerPanelsExtraBridge.wipe_date_text = t;
                    ServerPanelsExtraBridge.wipe_date_invalid = false;
                }
            }
            WipeTag {
                objectName: "edit_wipe_tag"
                visible: root.wipe_tag_shown
                Layout.alignment: Qt.AlignVCenter
            }
            Caption {
                objectName: "edit_wipe_days_left"
                visible: root.wipe_tag_shown
                text: EditRules.wipe_days_left(ServerPanelsExtraBridge.wipe_days_left)
            }
            Item {
                Layout.fillWidth: true
            }
        }
        ErrorLine {
            objectName: "edit_wipe_error"
            visible: ServerPanelsExtraBridge.wipe_date_invalid
            Layout.fillWidth: true
            text: EditRules.wipe_error(ServerPanelsExtraBridge.date_format_hint)
        }
    }

    // Mods
    SectionHeading {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: qsTr("Mods")
    }
    EditFormRow {
        objectName: "edit_row_mod_updates"
        title: qsTr("When mods need updating")
        hint: qsTr("Default follows the group, then your global setting.")
        label_width: root.label_width

        Segmented {
            objectName: "edit_mod_updates"
            items: [qsTr("Default"), qsTr("Auto"), qsTr("Ask"), qsTr("Skip")]
            muted_first: true
            current: ServerPanelsExtraBridge.fix_mods_choice
            onSelected: index => ServerPanelsExtraBridge.fix_mods_choice = index
        }
    }
    EditFormRow {
        objectName: "edit_row_launch_when_ready"
        title: qsTr("Launch when ready")
        hint: qsTr("Start DayZ once the mods are fixed.")
        label_width: root.label_width

        Segmented {
            objectName: "edit_launch_when_ready"
            items: [qsTr("Default"), qsTr("On"), qsTr("Off")]
            muted_first: true
            current: ServerPanelsExtraBridge.auto_launch_choice
            onSelected: index => ServerPanelsExtraBridge.auto_launch_choice = index
        }
    }
    EditFormRow {
        objectName: "edit_row_extra_args"
        title: qsTr("Extra arguments")
        hint: qsTr("Added after your global arguments, one per flag.")
        label_width: root.label_width

        Field {
            objectName: "edit_extra_args"
            mono: true
            placeholder: "-newui"
            text: ServerPanelsExtraBridge.extra_args
            max_length: 1024
            onEdited: t => ServerPanelsExtraBridge.extra_args = t
        }
    }

    // Your identity here
    SectionHeading {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: qsTr("Your identity here")
    }
    EditFormRow {
        objectName: "edit_row_player_name"
        title: qsTr("Player name")
        hint: qsTr("A different name just for this server, if you like.")
        label_width: root.label_width

        DropDown {
            objectName: "edit_player_name"
            Layout.preferredWidth: 200
            Layout.preferredHeight: 24
            entries: ServerPanelsExtraBridge.player_names
            current: ServerPanelsExtraBridge.name_index
            first_label: ServerPanelsExtraBridge.account_default_name === ""
                         ? qsTr("Default")
                         : qsTr("Default · {}").replace("{}", () => ServerPanelsExtraBridge.account_default_name)
            onChosen: index => ServerPanelsExtraBridge.name_index = index
        }
    }

    // Advanced
    Rectangle {
        objectName: "edit_advanced_toggle"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        implicitHeight: advanced_line.implicitHeight + 24
        color: WindowTheme.light ? "#EBECF0" : "#393B40"
        radius: 4

        RowLayout {
            id: advanced_line
            x: 8
            y: 12
            width: parent.width - 16
            spacing: 8

            Icon {
                objectName: "edit_advanced_chevron"
                name: "chev"
                size: 14
                // Pointing right while closed.
                rotation: ServerPanelsExtraBridge.advanced_open ? 0 : -90
                color: ThemeColours.text_secondary
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Advanced · overlay, reboot warning and profile folder")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
        }
        MouseArea {
            objectName: "edit_advanced_area"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: ServerPanelsExtraBridge.advanced_open = !ServerPanelsExtraBridge.advanced_open
        }
    }

    EditFormRow {
        objectName: "edit_row_overlay"
        visible: ServerPanelsExtraBridge.advanced_open
        title: qsTr("Overlay")
        hint: qsTr("This server's own text, or the text used everywhere else. The look and the reboot warning are shared.")
        label_width: root.advanced_label_width

        Button {
            objectName: "edit_overlay"
            icon: "edit"
            text: qsTr("Edit overlay…")
            onClicked: ServerPanelsExtraBridge.edit_overlay()
        }
    }
    EditFormRow {
        objectName: "edit_row_profile_folder"
        visible: ServerPanelsExtraBridge.advanced_open
        title: qsTr("DayZ profile folder")
        hint: ServerPanelsExtraBridge.profile_folder === ""
              ? qsTr("This account's, or its group's when the group has one.")
              : qsTr("Its own folder: keybinds, video and mod settings kept apart.")
        label_width: root.advanced_label_width

        RowLayout {
            spacing: 8

            Text {
                objectName: "edit_profile_folder_value"
                Layout.fillWidth: true
                text: ServerPanelsExtraBridge.profile_folder === ""
                      ? EditRules.account_folder(ServerPanelsExtraBridge.account_profile_folder)
                      : ServerPanelsExtraBridge.profile_folder
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Button {
                objectName: "edit_choose_profile_folder"
                compact: true
                text: qsTr("Choose…")
                onClicked: ServerPanelsExtraBridge.choose_server_profile_folder()
            }
            Button {
                objectName: "edit_use_account_folder"
                visible: ServerPanelsExtraBridge.profile_folder !== ""
                compact: true
                text: qsTr("Use the account's")
                onClicked: {
                    ServerPanelsExtraBridge.profile_folder = "";
                    ServerPanelsExtraBridge.profile_folder_refused = false;
                }
            }
        }
        ErrorLine {
            objectName: "edit_profile_folder_error"
            visible: ServerPanelsExtraBridge.profile_folder_refused
            Layout.fillWidth: true
            text: qsTr("That folder can't be used: choose a folder of its own, not / or your home folder or one above it.")
        }
    }

    footer: [
        Button {
            objectName: "edit_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close()
        },
        Button {
            objectName: "edit_save"
            primary: true
            text: qsTr("Save")
            badge: qsTr("Enter")
            enabled: root.blocking_problem === ""
            disabled_note: root.blocking_problem
            onClicked: root.save()
        }
    ]
}

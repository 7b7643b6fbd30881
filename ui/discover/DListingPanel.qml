pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Listing a server the user runs on Discover, or editing one of their
// listings. Everything typed lives in DiscoverPanelsBridge: the boxes write
// it on every keystroke and show it back, so the panel can go and come
// back without losing anything, and the service reads the form from there
// when it is sent. What the panel decides (the one missing step, the send
// label, the widths, the notice's words) is ListingEditorRules'.
Panel {
    id: root

    // The main window's size, which the card, the form and its label column
    // follow.
    property real window_width: width
    property real window_height: height

    readonly property bool is_new: DiscoverPanelsBridge.listing_is_new
    readonly property bool narrow: ListingEditorRules.narrow(root.window_width)
    readonly property int label_width: ListingEditorRules.label_width(root.narrow)
    readonly property real form_width: ListingEditorRules.form_width(root.window_width)
    readonly property int check_state: DiscoverPanelsBridge.address_check_state
    readonly property string missing_step: ListingEditorRules.missing_step(root.is_new, DiscoverPanelsBridge.address_check_state, DiscoverPanelsBridge.name_from_server, DiscoverPanelsBridge.listing_name, DiscoverPanelsBridge.wipe_date_invalid, DiscoverPanelsBridge.reboot_invalid, DiscoverPanelsBridge.listing_about)
    readonly property bool can_send: ListingEditorRules.can_send(root.missing_step, DiscoverPanelsBridge.panel_busy)

    function send() {
        if (root.can_send)
            DiscoverPanelsBridge.submit_listing();
    }
    function check() {
        if (root.is_new && ListingEditorRules.check_enabled(DiscoverPanelsBridge.address_check_state, DiscoverPanelsBridge.listing_address))
            DiscoverPanelsBridge.check_address();
    }

    title: ListingEditorRules.title(root.is_new)
    subtitle: ListingEditorRules.subtitle(root.is_new, DiscoverBridge.signed_in_name, DiscoverPanelsBridge.saved_name)
    subtitle_wraps: true
    icon: "addd"
    card_max_width: 680
    body_min_width: 50
    note: ListingEditorRules.footer_note(root.is_new)

    onClose: DiscoverPanelsBridge.close_panel()
    onConfirm: root.send()

    // The failure notice: what the directory said, or that it didn't answer.
    Rectangle {
        objectName: "dlisting_notice"
        visible: ListingEditorRules.notice_shows(DiscoverPanelsBridge.submit_state)
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.preferredHeight: notice_column.implicitHeight + 2 * 12 + 8
        color: "transparent"
        radius: 8
        border.width: 1
        border.color: ThemeColours.red

        ColumnLayout {
            id: notice_column
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 2

            RowLayout {
                spacing: 6
                Icon {
                    name: "warn"
                    size: 16
                    color: ThemeColours.danger
                }
                Text {
                    objectName: "dlisting_notice_title"
                    text: ListingEditorRules.notice_title()
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColours.danger
                }
            }
            Text {
                objectName: "dlisting_notice_body"
                Layout.fillWidth: true
                text: ListingEditorRules.notice_body(DiscoverPanelsBridge.submit_state, DiscoverPanelsBridge.submit_text)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
        }
    }

    SectionHeader {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        divided: true
        compact: true
        title: qsTr("Server")
    }

    EditFormRow {
        title: qsTr("Address")
        hint: qsTr("IP or name, with the game port")
        label_width: root.label_width

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Field {
                objectName: "dlisting_address"
                mono: true
                read_only: !root.is_new
                error: root.check_state === DiscoverLookup.Failed
                max_length: 260
                placeholder: qsTr("203.0.113.12:2302")
                text: DiscoverPanelsBridge.listing_address
                onEdited: text => {
                    DiscoverPanelsBridge.listing_address = text;
                    DiscoverPanelsBridge.address_edited();
                }
                keeps_enter: true
                onAccepted: root.check()
            }
            Button {
                objectName: "dlisting_check"
                visible: root.is_new
                text: ListingEditorRules.check_label(DiscoverPanelsBridge.address_check_state)
                enabled: ListingEditorRules.check_enabled(DiscoverPanelsBridge.address_check_state, DiscoverPanelsBridge.listing_address)
                onClicked: root.check()
            }
        }
        Caption {
            objectName: "dlisting_check_result"
            visible: root.check_state === DiscoverLookup.Found && DiscoverPanelsBridge.address_check_text !== ""
            Layout.fillWidth: true
            text: DiscoverPanelsBridge.address_check_text
        }
        ErrorLine {
            objectName: "dlisting_check_failure"
            visible: root.check_state === DiscoverLookup.Failed
            Layout.fillWidth: true
            text: DiscoverPanelsBridge.address_check_text
        }
    }

    EditFormRow {
        title: qsTr("Name on Discover")
        label_width: root.label_width

        CheckRow {
            objectName: "dlisting_name_from_server"
            text: qsTr("Use the server's own name")
            checked: DiscoverPanelsBridge.name_from_server
            onToggled: wanted => DiscoverPanelsBridge.name_from_server = wanted
        }
        Field {
            objectName: "dlisting_name"
            read_only: DiscoverPanelsBridge.name_from_server
            max_length: ListingEditorRules.name_limit
            placeholder: qsTr("The name players see")
            text: DiscoverPanelsBridge.listing_name
            onEdited: text => DiscoverPanelsBridge.listing_name = text
        }
    }

    SectionHeader {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        divided: true
        title: qsTr("What kind of server")
    }

    EditFormRow {
        title: qsTr("Type")
        label_width: root.label_width

        RowLayout {
            spacing: 12
            Segmented {
                objectName: "dlisting_kind"
                Layout.preferredHeight: 24
                items: ListingEditorRules.kind_labels()
                current: DiscoverPanelsBridge.kind_index
                onSelected: index => DiscoverPanelsBridge.kind_index = index
            }
            CheckRow {
                objectName: "dlisting_roleplay"
                text: qsTr("Roleplay")
                checked: DiscoverPanelsBridge.listing_roleplay
                onToggled: wanted => DiscoverPanelsBridge.listing_roleplay = wanted
            }
        }
    }

    EditFormRow {
        title: qsTr("Map")
        label_width: root.label_width

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Field {
                objectName: "dlisting_map"
                max_length: ListingEditorRules.map_limit
                text: DiscoverPanelsBridge.listing_map
                onEdited: text => DiscoverPanelsBridge.listing_map = text
            }
            Button {
                objectName: "dlisting_look_up"
                text: qsTr("Look up")
                enabled: DiscoverPanelsBridge.listing_address !== "" && root.check_state !== DiscoverLookup.Checking
                onClicked: DiscoverPanelsBridge.check_address_again()
            }
        }
    }

    EditFormRow {
        title: qsTr("Language")
        label_width: root.label_width

        DropDown {
            objectName: "dlisting_language"
            Layout.preferredWidth: 200
            Layout.preferredHeight: 24
            entries: DiscoverPanelsBridge.languages
            current: DiscoverPanelsBridge.language_index
            onChosen: index => DiscoverPanelsBridge.language_index = index
        }
    }

    EditFormRow {
        title: qsTr("Group")
        hint: qsTr("servers run by the same people")
        label_width: root.label_width

        RowLayout {
            spacing: 8
            DropDown {
                objectName: "dlisting_group"
                visible: !DiscoverPanelsBridge.new_group
                Layout.preferredWidth: 200
                Layout.preferredHeight: 24
                entries: DiscoverPanelsBridge.group_names
                current: DiscoverPanelsBridge.group_index
                empty_text: qsTr("No group")
                onChosen: index => DiscoverPanelsBridge.group_index = ListingEditorRules.group_choice(index, DiscoverPanelsBridge.group_index)
            }
            Field {
                objectName: "dlisting_new_group_name"
                visible: DiscoverPanelsBridge.new_group
                Layout.fillWidth: false
                Layout.preferredWidth: 200
                max_length: ListingEditorRules.group_name_limit
                placeholder: qsTr("The new group's name")
                text: DiscoverPanelsBridge.new_group_name
                onEdited: text => DiscoverPanelsBridge.new_group_name = text
            }
            TextLink {
                objectName: "dlisting_new_group_switch"
                font.pixelSize: 12
                text: DiscoverPanelsBridge.new_group ? qsTr("Cancel new group") : qsTr("New group")
                onClicked: {
                    DiscoverPanelsBridge.new_group = !DiscoverPanelsBridge.new_group;
                    DiscoverPanelsBridge.new_group_name = "";
                }
            }
        }
    }

    EditFormRow {
        title: qsTr("Gameplay")
        label_width: root.label_width

        CheckRow {
            objectName: "dlisting_ai"
            text: qsTr("AI encounters")
            checked: DiscoverPanelsBridge.listing_ai
            onToggled: wanted => DiscoverPanelsBridge.listing_ai = wanted
        }
    }

    EditFormRow {
        title: qsTr("Last wipe")
        label_width: root.label_width

        RowLayout {
            spacing: 8
            Field {
                objectName: "dlisting_wipe"
                Layout.fillWidth: false
                Layout.preferredWidth: 140
                max_length: 40
                error: DiscoverPanelsBridge.wipe_date_invalid
                placeholder: DiscoverPanelsBridge.date_format_hint
                text: DiscoverPanelsBridge.wipe_date_text
                onEdited: text => {
                    DiscoverPanelsBridge.wipe_date_text = text;
                    DiscoverPanelsBridge.wipe_date_edited();
                }
            }
            Caption {
                text: qsTr("shows WIPE for 14 days")
            }
        }
        ErrorLine {
            objectName: "dlisting_wipe_message"
            visible: DiscoverPanelsBridge.wipe_date_invalid
            Layout.fillWidth: true
            text: ListingEditorRules.wipe_message(DiscoverPanelsBridge.date_format_hint)
        }
    }

    EditFormRow {
        title: qsTr("Reboots")
        hint: qsTr("players see it in their own time")
        label_width: root.label_width

        RowLayout {
            spacing: 8
            Field {
                objectName: "dlisting_reboot_time"
                Layout.fillWidth: false
                Layout.preferredWidth: 70
                compact: true
                Layout.minimumWidth: 70
                max_length: 16
                error: DiscoverPanelsBridge.reboot_invalid
                placeholder: qsTr("04:00")
                text: DiscoverPanelsBridge.reboot_time_text
                onEdited: text => {
                    DiscoverPanelsBridge.reboot_time_text = text;
                    DiscoverPanelsBridge.reboot_edited();
                }
            }
            Text {
                text: ListingEditorRules.reboot_words(DiscoverPanelsBridge.timezone_label)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Field {
                objectName: "dlisting_reboot_interval"
                Layout.fillWidth: false
                Layout.preferredWidth: 60
                compact: true
                Layout.minimumWidth: 60
                max_length: 16
                error: DiscoverPanelsBridge.reboot_invalid
                placeholder: qsTr("4 h")
                text: DiscoverPanelsBridge.reboot_interval_text
                onEdited: text => {
                    DiscoverPanelsBridge.reboot_interval_text = text;
                    DiscoverPanelsBridge.reboot_edited();
                }
            }
        }
        ErrorLine {
            objectName: "dlisting_reboot_message"
            visible: DiscoverPanelsBridge.reboot_invalid
            Layout.fillWidth: true
            text: qsTr("Write the time as 04:00 and the interval as 4 h or 90 min, or leave them blank.")
        }
    }

    SectionHeader {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        divided: true
        title: qsTr("Links and about")
    }

    EditFormRow {
        title: qsTr("Website")
        label_width: root.label_width

        Field {
            objectName: "dlisting_website"
            max_length: ListingEditorRules.link_limit
            placeholder: qsTr("https://")
            text: DiscoverPanelsBridge.listing_website
            onEdited: text => DiscoverPanelsBridge.listing_website = text
        }
    }

    EditFormRow {
        title: qsTr("Discord")
        label_width: root.label_width

        Field {
            objectName: "dlisting_discord"
            max_length: ListingEditorRules.link_limit
            placeholder: "discord.gg/"
            text: DiscoverPanelsBridge.listing_discord
            onEdited: text => DiscoverPanelsBridge.listing_discord = text
        }
    }

    EditFormRow {
        title: qsTr("About")
        hint: qsTr("**bold** and [links](…) show as formatting")
        label_width: root.label_width

        Area {
            id: about
            objectName: "dlisting_about"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(64, about.text_height + 12)
            // Past the limit the counter says so and the listing waits;
            // nothing is cut.
            max_length: 4 * ListingEditorRules.about_limit
            placeholder: qsTr("What players should know: the rules, what makes it different, when the admins are on.")
            text: DiscoverPanelsBridge.listing_about
            onEdited: text => DiscoverPanelsBridge.listing_about = text
        }
        Caption {
            objectName: "dlisting_about_count"
            Layout.alignment: Qt.AlignRight
            color: ListingEditorRules.text_too_long(DiscoverPanelsBridge.listing_about, ListingEditorRules.about_limit) ? ThemeColours.danger : ThemeColours.text_muted
            text: ListingEditorRules.text_count(DiscoverPanelsBridge.listing_about, ListingEditorRules.about_limit)
        }
    }

    SectionHeader {
        objectName: "dlisting_owners_heading"
        visible: !root.is_new
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        divided: true
        title: qsTr("Owners")
    }

    EditFormRow {
        objectName: "dlisting_owners"
        visible: !root.is_new
        title: qsTr("Who can edit")
        label_width: root.label_width

        Repeater {
            model: DiscoverPanelsBridge.owners
            delegate: RowLayout {
                id: owner
                required property int index
                required property discoverItem record
                objectName: "dlisting_owner_" + index
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: owner.record.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text_secondary
                }
                TextLink {
                    objectName: "dlisting_owner_remove_" + owner.index
                    visible: !owner.record.marked
                    font.pixelSize: 12
                    text: qsTr("Remove")
                    onClicked: DiscoverPanelsBridge.remove_owner(owner.record.number_id)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Field {
                objectName: "dlisting_owner_input"
                max_length: 256
                placeholder: qsTr("Steam ID or profile link")
                text: DiscoverPanelsBridge.owner_input
                onEdited: text => DiscoverPanelsBridge.owner_input = text
                keeps_enter: true
                onAccepted: DiscoverPanelsBridge.add_owner(DiscoverPanelsBridge.owner_input)
            }
            Button {
                objectName: "dlisting_owner_add"
                text: qsTr("Add")
                enabled: DiscoverPanelsBridge.owner_input !== ""
                onClicked: DiscoverPanelsBridge.add_owner(DiscoverPanelsBridge.owner_input)
            }
        }
        ErrorLine {
            objectName: "dlisting_owner_error"
            visible: DiscoverPanelsBridge.owner_error !== ""
            Layout.fillWidth: true
            text: DiscoverPanelsBridge.owner_error
        }
        ErrorLine {
            objectName: "dlisting_owners_message"
            visible: DiscoverPanelsBridge.owners_message !== ""
            Layout.fillWidth: true
            text: DiscoverPanelsBridge.owners_message
        }
    }

    Item {
        Layout.preferredHeight: 8
    }

    footer: [
        Button {
            objectName: "dlisting_cancel"
            text: qsTr("Cancel")
            onClicked: DiscoverPanelsBridge.close_panel()
        },
        Button {
            objectName: "dlisting_send"
            primary: true
            text: ListingEditorRules.send_label(DiscoverPanelsBridge.panel_busy, DiscoverPanelsBridge.submit_state, root.is_new)
            enabled: root.can_send
            disabled_note: root.missing_step
            onClicked: DiscoverPanelsBridge.submit_listing()
        }
    ]
}

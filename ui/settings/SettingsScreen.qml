pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Tarnik

// The Settings page: the header (the title, the search, "Changes take
// effect as you make them"), the section list on the left, the eleven
// sections one under the other in the scroll area and the footer that says
// whose settings these are. Every row exists while the search shows it
// (SettingsRules), shows what SettingsBridge holds and sends its change
// through it; nothing is saved by the page itself. The list marks the
// section at the top, or near the end the one chosen; a click there or a
// jump request (SettingsBridge.section_request) scrolls to a section. Its
// keys: Control+F to the search, Escape closes an open choice menu.
FocusScope {
    id: root

    objectName: "settings_screen"

    // The signed-in account's letter, as the window's rail shows it.
    property string account_initial: ""
    // The section last chosen in the list or asked for; -1 before any.
    property int chosen_section: -1

    readonly property real content_width: SettingsRules.content_width(root.width)
    // The blocks are laid out at least this wide, the text column and room
    // for the widest row's controls (a folder row's path box at its least
    // with Change… and the folder button, the region's choice), and a
    // narrower page scrolls sideways to them.
    readonly property real block_width: Math.max(root.content_width, 280 + 16 + 304)
    readonly property list<real> section_tops: content.tops
    readonly property int scroll_section: SettingsRules.current_section(root.section_tops,
                                                                        flick.contentY)
    readonly property bool at_end: SettingsRules.at_end(flick.contentY, flick.contentHeight,
                                                        flick.height)
    readonly property int highlighted_section: SettingsRules.highlighted_section(
        root.chosen_section, root.scroll_section, root.at_end)

    function go_to_section(section: int) {
        // Rows the search has just brought back stand where they will.
        content.lay_out_now();
        root.chosen_section = section;
        flick.contentY = SettingsRules.section_offset(root.section_tops, section,
                                                      flick.contentHeight, flick.height);
    }
    function focus_page() {
        key_handler.forceActiveFocus(Qt.OtherFocusReason);
    }
    function take_request() {
        const asked = SettingsBridge.section_request;
        if (asked === SettingsSection.None)
            return;
        root.go_to_section(asked);
        SettingsBridge.section_request = SettingsSection.None;
    }

    Component.onCompleted: root.take_request()

    Keys.onPressed: (event) => {
        const action = SettingsRules.key_action(event.key, event.modifiers,
                                                SettingsBridge.choice_menu !== SettingsChoice.None);
        switch (action) {
        case SettingsKey.FocusSearch:
            search.take_focus();
            break;
        case SettingsKey.CloseMenu:
            SettingsBridge.choice_menu = SettingsChoice.None;
            break;
        }
        event.accepted = action !== SettingsKey.Unhandled;
    }

    Connections {
        target: SettingsBridge
        function onSection_request_changed() {
            root.take_request();
        }
    }

    Rectangle {
        objectName: "settings_background"
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    // The keyboard's place while no field has it.
    Item {
        id: key_handler
        objectName: "settings_key_handler"
        anchors.fill: parent
        focus: true
    }

    // The header, over the scroll area: what the software renderer draws of
    // a row partly scrolled above it (see SettingsBlock) falls under it.
    Rectangle {
        objectName: "settings_header"
        z: 1
        width: root.width
        height: 44
        color: ThemeColours.surface_header

        Rectangle {
            y: 43
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            y: 8
            width: root.width - 32
            height: 28
            spacing: 8

            Text {
                objectName: "settings_title"
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Settings")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Item {
                Layout.preferredWidth: 12 - 8
            }
            SettingsSearchBox {
                id: search
                objectName: "settings_search"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                Layout.maximumWidth: 380
                Layout.preferredHeight: 28
                onLeave: root.focus_page()
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "settings_subtitle"
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Changes take effect as you make them")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    // The section list.
    Item {
        objectName: "settings_sections"
        y: 44
        width: 200
        height: Math.max(0, root.height - 68)
        clip: true

        Column {
            x: 8
            topPadding: 12
            bottomPadding: 8
            spacing: 2

            Repeater {
                model: 11
                delegate: SectionEntry {
                    required property int modelData
                    objectName: "section_entry_" + modelData
                    index: modelData
                    current: root.highlighted_section === modelData
                    onChosen: (section) => root.go_to_section(section)
                }
            }
        }

        Rectangle {
            x: 199
            width: 1
            height: parent.height
            color: ThemeColours.hover
        }
    }

    // The sections.
    Flickable {
        id: flick
        objectName: "settings_flick"
        x: 200
        y: 44
        width: Math.max(0, root.width - 200)
        height: Math.max(0, root.height - 68)
        clip: true
        contentWidth: Math.max(width, root.block_width + 40)
        contentHeight: Math.max(content.height, height)
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: QQC.ScrollBar.AsNeeded
        }
        QQC.ScrollBar.horizontal: QQC.ScrollBar {
            policy: QQC.ScrollBar.AsNeeded
        }

        SettingsLayout {
            id: content
            objectName: "settings_content"
            x: Math.max(0, (flick.width - (root.block_width + 40)) / 2) + 20
            width: root.block_width
            bottom_padding: 32

            AccountSection {
                view: flick
                width: root.block_width
                account_initial: root.account_initial
            }
            LaunchingSection {
                view: flick
                width: root.block_width
            }
            GroupsSection {
                view: flick
                width: root.block_width
            }
            ServerListSection {
                view: flick
                width: root.block_width
            }
            ModsStorageSection {
                view: flick
                width: root.block_width
            }
            RegionSection {
                view: flick
                width: root.block_width
            }
            WindowSection {
                view: flick
                width: root.block_width
            }
            DesktopSection {
                view: flick
                width: root.block_width
            }
            OverlaySection {
                view: flick
                width: root.block_width
            }
            DiscordSection {
                view: flick
                width: root.block_width
            }
            DiagnosticsSection {
                view: flick
                width: root.block_width
            }
        }
    }

    // The footer, over the scroll area as the header is.
    Rectangle {
        objectName: "settings_footer"
        z: 1
        y: root.height - 24
        width: root.width
        height: 24
        color: ThemeColours.surface_header

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            width: root.width - 32
            height: 24
            spacing: 4

            // The status words stand apart from the sentence after them
            // (the row's 4 px would run the two together).
            StatusWords {
                id: footer_words
                objectName: "settings_status_words"
                Layout.preferredHeight: 24
                Layout.rightMargin: footer_words.implicitWidth > 0 ? 12 : 0
            }
            // Whose settings these are, once Steam has named an account:
            // "Settings for ." alone reads as a fault.
            FooterText {
                objectName: "settings_for"
                visible: SettingsBridge.account_name.length > 0
                text: qsTr("Settings for")
            }
            FooterText {
                objectName: "settings_for_account"
                visible: SettingsBridge.account_name.length > 0
                text: SettingsBridge.account_name + "."
                color: ThemeColours.text_secondary
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: Math.min(implicitWidth, 60)
                elide: Text.ElideRight
            }
            FooterText {
                objectName: "settings_this_pc_note"
                text: qsTr("Those marked This PC apply to every account here.")
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                elide: Text.ElideRight
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    // What Tab brings the keyboard to is scrolled into view, with a little
    // room around it; a row taller than the view shows its top.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            let up = item;
            while (up && up !== flick.contentItem)
                up = up.parent;
            if (!up || !item || item.width <= 0 || item.height <= 0)
                return;
            const at = item.mapToItem(flick.contentItem, 0, 0);
            const room = 12;
            if (at.y - room < flick.contentY)
                flick.contentY = Math.max(0, at.y - room);
            else if (at.y + item.height + room > flick.contentY + flick.height)
                flick.contentY = Math.min(Math.max(0, flick.contentHeight - flick.height),
                                          Math.min(at.y - room,
                                                   at.y + item.height + room - flick.height));
            // Across, an item as wide as the view (a whole row) stays where
            // it is as long as its start shows.
            if (at.x - room < flick.contentX)
                flick.contentX = Math.max(0, at.x - room);
            else if (item.width + 2 * room <= flick.width
                     && at.x + item.width + room > flick.contentX + flick.width)
                flick.contentX = Math.min(Math.max(0, flick.contentWidth - flick.width),
                                          at.x + item.width + room - flick.width);
        }
    }

    // A press anywhere on the page takes the keyboard from a field it isn't
    // on, so that leaving a field commits it; the press goes on to what is
    // under it.
    MouseArea {
        id: focus_catcher
        objectName: "settings_focus_catcher"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: (mouse) => {
            mouse.accepted = false;
            const focused = root.Window.activeFocusItem;
            if (focused && focused !== key_handler
                    && !focused.contains(focused.mapFromItem(focus_catcher, mouse.x, mouse.y)))
                root.focus_page();
        }
    }

    component FooterText: Text {
        Layout.preferredHeight: 24
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }
}

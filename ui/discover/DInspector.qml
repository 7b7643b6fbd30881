pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnik

// The selected Discover listing's details: its answer state, name and
// address line, the not-responding notice, whether it is one of the saved
// servers, the button that adds or launches it; below, in a scrolling
// body, its facts, the address-change chooser, the other actions, the
// administrator's actions and the owner's About. It reads
// DiscoverBridge.selected_listing as DiscoverInspectorRules words it, and
// every action goes back through a DiscoverBridge callback.
Rectangle {
    id: root

    // The smaller padding of a short window.
    property bool compact: false
    // The drawer's close control.
    property bool show_close: false

    signal close_requested

    readonly property discoverListing listing: DiscoverBridge.selected_listing
    readonly property discoverInspectorView v: DiscoverInspectorRules.view(listing)
    readonly property real pad: compact ? 12 : 16
    readonly property real content_width: Math.max(0, width - 1 - 2 * pad)
    readonly property bool online: listing.answer === DiscoverAnswer.Online
    readonly property bool down: listing.answer === DiscoverAnswer.NotResponding

    // A grid's cell: the menu an action opens stands at the cell's foot.
    function act(cell, action, admin) {
        const at = cell.mapToItem(null, 0, 0);
        DiscoverBridge.menu_x = at.x;
        DiscoverBridge.menu_y = at.y + 30;
        if (admin)
            DiscoverBridge.admin_action(action);
        else
            DiscoverBridge.listing_action(action);
    }

    color: ThemeColours.surface_header
    // Kept while nothing is selected and put back for the next selection,
    // which then opens at its top as a new one would.
    onParentChanged: body.contentY = 0

    Rectangle {
        width: 1
        height: root.height
        color: ThemeColours.hover
    }

    Column {
        id: header
        objectName: "inspector_header"
        x: 1 + root.pad
        y: root.pad
        width: root.content_width
        spacing: 8

        Item {
            width: header.width
            height: 20
            Row {
                height: 20
                spacing: 6
                StateDot {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    state: root.listing.answer
                }
                Text {
                    objectName: "inspector_state"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.v.state_word
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: root.online ? ThemeColours.success
                         : root.down ? ThemeColours.danger : ThemeColours.text_secondary
                }
                BoundLoader {
                    active: root.v.remark !== ""
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: Text {
                        objectName: "inspector_remark"
                        text: root.v.remark
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }
            }
            BoundLoader {
                objectName: "inspector_close"
                active: root.show_close
                anchors.right: parent.right
                width: 16
                height: 20
                sourceComponent: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 16
                        color: ThemeColours.text_muted
                    }
                    ClickArea {
                        anchors.fill: parent
                        tip: qsTr("Close (Esc)")
                        onClicked: root.close_requested()
                    }
                }
            }
        }

        Row {
            width: header.width
            spacing: 6
            Text {
                id: title
                objectName: "inspector_name"
                width: Math.min(implicitWidth, header.width - (root.listing.passworded ? 21 : 0))
                text: DiscoverScreenRules.one_line(root.listing.name)
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.family: "Inter"
                font.pixelSize: 16
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            BoundLoader {
                active: root.listing.passworded
                visible: active
                y: 4
                sourceComponent: Icon {
                    name: "lock"
                    size: 15
                    color: ThemeColours.text_muted
                }
            }
        }

        Row {
            id: address_line
            width: header.width
            height: 20
            BoundLoader {
                active: root.listing.kind > 0
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: ServerKindTag {
                    kind: root.listing.kind
                }
            }
            Text {
                id: map_text
                objectName: "inspector_map"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, address_line.width - x))
                text: DiscoverScreenRules.one_line(root.v.map_text)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                id: address_text
                objectName: "inspector_address"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, address_line.width - x))
                text: DiscoverScreenRules.one_line(root.listing.address)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                objectName: "inspector_tail"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, address_line.width - x)
                text: DiscoverScreenRules.one_line(root.v.tail)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }

        BoundLoader {
            objectName: "inspector_notice"
            active: root.v.notice
            visible: active
            width: header.width
            sourceComponent: Alert {
                tone: NoticeTone.Error
                icon: "warn"
                title: root.v.not_responding_text
                text: root.v.notice_body
            }
        }

        BoundLoader {
            objectName: "inspector_saved"
            active: root.listing.saved
            visible: active
            width: header.width
            sourceComponent: Row {
                spacing: 6
                height: 20
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "tick"
                    size: 14
                    color: ThemeColours.success
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("In your servers")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColours.success
                }
            }
        }

        Big {
            objectName: "inspector_primary"
            width: header.width
            icon: root.v.primary_icon
            text: root.v.primary_text
            quiet: root.v.primary_quiet
            onClicked: DiscoverBridge.listing_action(DiscoverListingAction.Launch)
        }
    }

    Rectangle {
        id: divider
        x: 1
        y: header.y + header.height + root.pad
        width: root.width - 1
        height: 1
        color: ThemeColours.hover
    }

    Flickable {
        id: body
        objectName: "inspector_body"
        x: 1
        y: divider.y + 1
        width: root.width - 1
        height: Math.max(0, root.height - y)
        clip: true
        contentWidth: width
        contentHeight: body_column.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body_column
            width: body.width
            spacing: 0

            Column {
                x: 16
                width: body.width - 32
                topPadding: 8
                bottomPadding: 8
                FactRow {
                    objectName: "fact_players"
                    width: parent.width
                    label: qsTr("Players")
                    value: root.v.players
                    dim: root.v.players_dim
                    mono: root.v.players_mono
                }
                FactRow {
                    objectName: "fact_ping"
                    width: parent.width
                    label: qsTr("Ping")
                    value: root.v.ping
                    dim: root.v.ping_dim
                }
                Item {
                    width: parent.width
                    height: 22
                    Text {
                        width: 96
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("Mods")
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                    Row {
                        x: 96
                        height: parent.height
                        Text {
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: root.v.mods_count
                            textFormat: Text.PlainText
                            font.family: "JetBrains Mono"
                            font.pixelSize: 13
                            color: ThemeColours.text
                        }
                        Text {
                            objectName: "fact_mods_installed"
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: root.v.mods_installed
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: root.v.mods_all ? ThemeColours.success : ThemeColours.text
                        }
                    }
                }
                FactRow {
                    width: parent.width
                    label: qsTr("Wiped")
                    value: root.v.wiped
                    dim: root.v.wiped_dim
                }
                FactRow {
                    width: parent.width
                    label: qsTr("Next reboot")
                    value: root.v.reboot
                    dim: root.v.reboot_dim
                }
                FactRow {
                    width: parent.width
                    label: qsTr("Language")
                    value: DiscoverScreenRules.one_line(root.v.language)
                }
                FactRow {
                    objectName: "fact_group"
                    width: parent.width
                    label: qsTr("Group")
                    value: DiscoverScreenRules.one_line(root.v.group)
                    dim: root.v.group_dim
                }
                FactRow {
                    objectName: "fact_lists"
                    width: parent.width
                    label: qsTr("Lists")
                    value: DiscoverScreenRules.one_line(root.v.lists)
                    dim: root.v.lists_dim
                }
                BoundLoader {
                    objectName: "inspector_chooser"
                    active: root.v.chooser
                    visible: active
                    width: parent.width
                    sourceComponent: Row {
                        spacing: 8
                        height: Math.max(30, address_label.implicitHeight)
                        // In the facts' 96 px column: the words wrap there
                        // rather than lose their end.
                        Text {
                            id: address_label
                            objectName: "address_changes_label"
                            width: 96
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: qsTr("Address changes")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_muted
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Repeater {
                                model: [qsTr("Follow"), qsTr("Ask"), qsTr("Off")]
                                delegate: Rectangle {
                                    id: chip
                                    required property int index
                                    required property string modelData
                                    readonly property bool chosen: root.v.chosen_chip === index
                                    objectName: "address_chip_" + index
                                    width: chip_text.implicitWidth + 20
                                    height: 24
                                    radius: 4
                                    color: chosen ? ThemeColours.selected_background
                                         : chip_area.containsMouse ? ThemeColours.hover : "transparent"
                                    Text {
                                        id: chip_text
                                        anchors.centerIn: parent
                                        text: chip.modelData
                                        textFormat: Text.PlainText
                                        font.family: "Inter"
                                        font.pixelSize: 12
                                        color: chip.chosen ? ThemeColours.text
                                                           : ThemeColours.text_secondary
                                    }
                                    ClickArea {
                                        id: chip_area
                                        anchors.fill: parent
                                        tip: qsTr("When this listing's address changes: follow it, ask me, or ignore it. The same setting is in Edit server.")
                                        onClicked: DiscoverBridge.set_address_changes(chip.index)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                width: body.width
                height: 1
                color: ThemeColours.hover
            }

            // The other actions, two to a row: the row menu's but the first,
            // then Edit listing while the listing may be edited.
            Grid {
                id: actions
                objectName: "inspector_actions"
                x: 8
                width: body.width - 16
                topPadding: 8
                bottomPadding: 8
                columns: 2
                rowSpacing: 1
                columnSpacing: 1
                Repeater {
                    model: DiscoverBridge.row_menu
                    delegate: Item {
                        id: cell
                        required property int action
                        required property string icon
                        required property string label
                        required property string hint
                        required property bool danger
                        required property bool available
                        objectName: "discover_cell_" + action
                        visible: action !== DiscoverListingAction.Launch
                        width: (actions.width - 1) / 2
                        height: cell_action.height
                        ActionCell {
                            id: cell_action
                            width: parent.width
                            icon: cell.icon
                            label: cell.label
                            hint: cell.hint
                            danger: cell.danger
                            available: cell.available
                            onClicked: root.act(cell, cell.action, false)
                        }
                    }
                }
                Repeater {
                    model: DiscoverBridge.edit_entry
                    delegate: Item {
                        id: edit_cell
                        required property int action
                        required property string icon
                        required property string label
                        required property string hint
                        required property bool danger
                        required property bool available
                        objectName: "discover_cell_" + action
                        width: (actions.width - 1) / 2
                        height: edit_action.height
                        ActionCell {
                            id: edit_action
                            width: parent.width
                            icon: edit_cell.icon
                            label: edit_cell.label
                            hint: edit_cell.hint
                            danger: edit_cell.danger
                            available: edit_cell.available
                            onClicked: root.act(edit_cell, edit_cell.action, false)
                        }
                    }
                }
            }

            BoundLoader {
                objectName: "inspector_admin"
                active: DiscoverBridge.admin_mode
                visible: active
                width: body.width
                sourceComponent: Column {
                    SectionTitle {
                        x: 16
                        topPadding: 8
                        width: body.width - 32
                        text: qsTr("Admin")
                    }
                    Grid {
                        id: admin_grid
                        x: 8
                        width: body.width - 16
                        topPadding: 8
                        bottomPadding: 8
                        columns: 2
                        rowSpacing: 1
                        columnSpacing: 1
                        Repeater {
                            model: DiscoverBridge.admin_menu
                            delegate: Item {
                                id: admin_cell
                                required property int action
                                required property string icon
                                required property string label
                                required property string hint
                                required property bool danger
                                required property bool available
                                objectName: "admin_cell_" + action
                                width: (admin_grid.width - 1) / 2
                                height: admin_action.height
                                ActionCell {
                                    id: admin_action
                                    width: parent.width
                                    icon: admin_cell.icon
                                    label: admin_cell.label
                                    hint: admin_cell.hint
                                    danger: admin_cell.danger
                                    available: admin_cell.available
                                    onClicked: root.act(admin_cell, admin_cell.action, true)
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                width: body.width
                height: 1
                color: ThemeColours.hover
            }

            Column {
                id: about_section
                x: 16
                width: body.width - 32
                topPadding: 8
                spacing: 6
                Row {
                    SectionTitle {
                        text: qsTr("About")
                    }
                    BoundLoader {
                        active: root.v.listed_remark !== ""
                        visible: active
                        sourceComponent: Text {
                            objectName: "inspector_listed"
                            text: root.v.listed_remark
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_muted
                        }
                    }
                }
                BoundLoader {
                    id: about_loader
                    objectName: "inspector_about"
                    active: root.listing.has_about
                    visible: active
                    width: parent.width
                    // The About in pieces, each its own small document: the
                    // first show with the details, the rest fill in a few a
                    // frame, and only those in the body's view are drawn.
                    sourceComponent: Column {
                        id: about_text
                        objectName: "about_text"
                        readonly property color link_colour: WindowTheme.accent
                        // The body's view, in this column's coordinates.
                        readonly property real view_top: body.contentY - about_section.y - about_loader.y
                        readonly property real view_bottom: view_top + body.height

                        DiscoverAbout {
                            id: about
                            objectName: "about_pieces"
                            source: root.listing.about
                        }
                        // A long About a few pieces a frame, from the frame
                        // after the one that shows the details.
                        FrameAnimation {
                            running: !about.complete
                            onTriggered: {
                                if (currentFrame > 1)
                                    about.show_more();
                            }
                        }
                        Repeater {
                            model: about.pieces
                            delegate: Item {
                                id: piece
                                required property int index
                                required property string markdown
                                objectName: "about_piece_" + index
                                width: about_text.width
                                height: piece_text.height
                                TextEdit {
                                    id: piece_text
                                    // Filled from C++ once made, at its width (a piece
                                    // never changes: a new About makes new pieces), and
                                    // again when the theme changes. Once: each fill lays
                                    // the piece out again, and so does a change before
                                    // the element is complete.
                                    function fill() {
                                        const gap = DiscoverInspectorRules.show_about(piece_text.textDocument,
                                                                                      piece.markdown,
                                                                                      about_text.link_colour);
                                        piece_text.topPadding = piece.index > 0 ? gap : 0;
                                    }
                                    visible: piece.y + piece.height >= about_text.view_top
                                             && piece.y <= about_text.view_bottom
                                    width: piece.width
                                    readOnly: true
                                    selectByMouse: false
                                    activeFocusOnPress: false
                                    textFormat: TextEdit.RichText
                                    wrapMode: TextEdit.Wrap
                                    font.family: "Inter"
                                    font.pixelSize: 12
                                    color: ThemeColours.text_secondary
                                    Component.onCompleted: piece_text.fill()
                                    Connections {
                                        target: about_text
                                        function onLink_colourChanged() {
                                            piece_text.fill();
                                        }
                                    }
                                    onLinkActivated: (link) => DiscoverBridge.open_about_link(link)
                                    HoverHandler {
                                        cursorShape: piece_text.hoveredLink !== "" ? Qt.PointingHandCursor
                                                                                  : Qt.ArrowCursor
                                    }
                                }
                            }
                        }
                    }
                }
                BoundLoader {
                    active: !root.listing.has_about
                    visible: active
                    width: parent.width
                    sourceComponent: Text {
                        objectName: "inspector_no_about"
                        text: qsTr("The owner hasn't written anything about it.")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }
            }
        }
    }
}

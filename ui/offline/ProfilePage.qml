pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The open profile's page: one scrolling column (the name and its actions,
// the variant's notice, kind and DayZ build, the mods, the launch options
// and how the last launch ended) above the launch bar. It exists while a
// profile is open; every value comes from OfflineBridge and every action
// leaves through it. The drop-down boxes ask the screen for its menu.
Item {
    id: root

    signal menu_requested(int kind, point at)

    readonly property offlineOutcome outcome: OfflineScreenRules.outcome(
        OfflineBridge.launch_outcome, OfflineBridge.launch_outcome_detail)

    // Set once the page is made: only later changes move the view.
    property bool complete: false
    Component.onCompleted: {
        root.complete = true;
        least_later.restart();
    }

    function show_end() {
        view.contentY = Math.max(0, view.contentHeight - view.height);
    }

    // Shows the end once the block's height is in the layout.
    Timer {
        id: end_later
        interval: 0
        onTriggered: root.show_end()
    }

    // Where menu `kind` opens under its field, in the page's coordinates
    // (for a menu asked for without a place of its own).
    function menu_anchor(kind) {
        if (kind === OfflineMenu.Modpack)
            return Qt.point(column.x + kind_row.x + kind_row.controls_x + kind_controls.x
                            + modpack_box.x - view.contentX,
                            kind_row.y + kind_row.controls_y + kind_controls.y + modpack_box.y
                            + 28 + 4 - view.contentY);
        const inside = options.menu_anchor(kind);
        return Qt.point(column.x + options.x + inside.x - view.contentX,
                        options.y + inside.y - view.contentY);
    }

    // The least width of the page's column: the header, the rows' labels
    // with their controls, a mod row's cells and the add row, each whole.
    // A narrower page scrolls sideways to them.
    readonly property real measured_least: Math.max(header_row.implicitWidth, kind_row.implicitWidth,
                                                    branch_row.implicitWidth, mods.least_width,
                                                    options.least_width) + 40
    // What the view goes by: the measure taken while the page shows (a
    // hidden page's layouts measure nothing), and applied after the layout
    // pass that changed it, so that the column isn't laid out again inside
    // its own pass.
    property real least_width: 0
    onMeasured_leastChanged: if (root.visible) least_later.restart()
    onVisibleChanged: if (root.visible) least_later.restart()
    Timer {
        id: least_later
        interval: 0
        onTriggered: root.least_width = root.measured_least
    }

    Item {
        id: body
        objectName: "profile_body"
        width: root.width
        height: root.height - bar.height
        clip: true

        Flickable {
            id: view
            objectName: "profile_view"
            anchors.fill: parent
            boundsBehavior: Flickable.StopAtBounds
            // While a bar shows, the content leaves it room.
            contentWidth: Math.max(width - (vertical_bar.needed ? 14 : 0), root.least_width)
            // The room for the horizontal bar goes by the widths alone: were
            // it to follow the bar, which follows the content's width, which
            // follows the vertical bar, which follows this height, the four
            // would wait on each other.
            contentHeight: column.implicitHeight + (root.least_width > width - 14 ? 14 : 0)

            ColumnLayout {
                id: column
                x: 20
                width: view.contentWidth - 40
                spacing: 0

                // The header row.
                RowLayout {
                    id: header_row
                    objectName: "profile_header"
                    Layout.topMargin: 16
                    Layout.bottomMargin: 8
                    Layout.fillWidth: true
                    spacing: 12

                    Field {
                        objectName: "profile_name_field"
                        Layout.fillWidth: false
                        Layout.preferredWidth: 320
                        Layout.minimumWidth: 320
                        text: OfflineBridge.profile_name
                        onEdited: (typed) => OfflineBridge.set_name(typed)
                    }
                    KindTag {
                        objectName: "header_kind_tag"
                        Layout.preferredWidth: implicitWidth
                        Layout.preferredHeight: 18
                        kind: OfflineBridge.kind
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "duplicate_button"
                        icon: "copy"
                        text: qsTranslate("OfflineScreen", "Duplicate")
                        onClicked: OfflineBridge.duplicate_profile()
                    }
                    Button {
                        objectName: "share_button"
                        icon: "share"
                        text: qsTranslate("OfflineScreen", "Share…")
                        onClicked: OfflineBridge.share_profile()
                    }
                    Button {
                        objectName: "delete_button"
                        implicitWidth: 28
                        icon: "trash"
                        tip: qsTranslate("OfflineScreen", "Delete profile")
                        onClicked: OfflineBridge.open_panel = OfflinePanel.Delete
                    }
                }

                // A variant's notice: which modpack it follows.
                BoundLoader {
                    active: OfflineBridge.kind === ProfileKind.Variant
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: Row {
                        objectName: "variant_notice"
                        bottomPadding: 8
                        component NoticeText: Text {
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_secondary
                        }
                        NoticeText {
                            text: qsTranslate("OfflineScreen", "A variant of ")
                        }
                        NoticeText {
                            objectName: "variant_notice_modpack"
                            text: OfflineBridge.parent_name
                            color: WindowTheme.accent
                        }
                        NoticeText {
                            text: qsTranslate("OfflineScreen", ": it has the modpack's mods, and adds its own on top.")
                        }
                    }
                }

                LabelledRow {
                    id: kind_row
                    objectName: "kind_row"
                    Layout.fillWidth: true
                    label: qsTranslate("OfflineScreen", "Kind")
                    description: OfflineScreenRules.kind_note(OfflineBridge.kind)

                    // The modpack box goes under the choice when both don't fit.
                    Flow {
                        id: kind_controls
                        Layout.fillWidth: true
                        // It wraps: all it needs is room for the choice.
                        Layout.preferredWidth: kind_choice.implicitWidth
                        spacing: 8

                        Segmented {
                            id: kind_choice
                            objectName: "kind_choice"
                            // Centred beside the 28 px modpack box.
                            topPadding: 2
                            bottomPadding: 2
                            items: [qsTranslate("OfflineScreen", "Standalone"),
                                    qsTranslate("OfflineScreen", "Modpack"),
                                    qsTranslate("OfflineScreen", "Variant of a modpack")]
                            current: OfflineBridge.kind
                            onSelected: (index) => OfflineBridge.set_kind(index)
                        }
                        BoundLoader {
                            id: modpack_box
                            active: OfflineBridge.kind === ProfileKind.Variant
                            visible: active
                            sourceComponent: ChoiceField {
                                objectName: "modpack_field"
                                width: 180
                                text: OfflineBridge.parent_name
                                onClicked: (at) => root.menu_requested(OfflineMenu.Modpack, at)
                            }
                        }
                    }
                }
                LabelledRow {
                    id: branch_row
                    objectName: "branch_row"
                    Layout.fillWidth: true
                    label: qsTranslate("OfflineScreen", "DayZ build")

                    Segmented {
                        objectName: "branch_choice"
                        items: [qsTranslate("OfflineScreen", "Stable"),
                                qsTranslate("OfflineScreen", "Experimental"),
                                qsTranslate("OfflineScreen", "Internal")]
                        current: OfflineBridge.branch
                        onSelected: (index) => OfflineBridge.set_branch(index)
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                OfflineModsSection {
                    id: mods
                    Layout.fillWidth: true
                }

                OfflineLaunchOptions {
                    id: options
                    Layout.fillWidth: true
                    onMenu_requested: (kind, at) => root.menu_requested(kind, at)
                }

                BoundLoader {
                    active: root.outcome.shown
                    visible: active
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    sourceComponent: LaunchStatusBlock {
                        objectName: "launch_status_block"
                        outcome: root.outcome
                    }
                    // A launch that ended while the page shows brings its
                    // end into view: it stands under every other row.
                    onLoaded: if (root.complete) end_later.restart()
                }

                Item {
                    Layout.preferredHeight: 16
                }
            }
        }

        PanelScrollBar {
            id: vertical_bar
            objectName: "profile_vertical_bar"
            view: view
            vertical: true
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.bottomMargin: horizontal_bar.needed ? horizontal_bar.height : 0
        }

        PanelScrollBar {
            id: horizontal_bar
            objectName: "profile_horizontal_bar"
            view: view
            vertical: false
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: vertical_bar.needed ? vertical_bar.width : 0
        }
    }

    OfflineLaunchBar {
        id: bar
        objectName: "launch_bar"
        y: root.height - height
        width: root.width
        height: implicitHeight
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC
import Tarnik

// The details panel of the selected saved server: its answer state, name and
// summary, the notices of what stands between the user and playing on it,
// the launch button with the running launch's progress, the live figures,
// the server's actions, its mods and the user's note. It decides nothing:
// everything it shows comes from one `inspectorView` that InspectorRules
// makes from its inputs and the globals ListViewBridge and App, and the
// user's actions leave through its signals, which the holder routes.
Item {
    id: root

    // The selected saved server.
    property serverRow server
    // The launch the window shows, whatever server it is for. It keeps an
    // ended launch's outcome until the user moves on.
    property task launch
    // The saved server's action menu (RowActionView roles); entry Launch is
    // not in the grid.
    property RecordModel row_actions: null
    property int answer_days: 0
    property string answer_time: ""
    property int answer_weekday: 0
    property int mods_to_download: -1
    property bool launch_unavailable: false
    property bool closable: false
    property bool compact: false
    property real panel_width: 340
    property real panel_height: 600

    signal launch_clicked
    signal cancel_launch
    signal row_action(int action)
    signal show_mods
    signal open_log
    signal show_steam
    signal close

    width: panel_width
    height: panel_height

    readonly property inspectorView v: InspectorRules.view(
        root.server, root.launch, root.answer_days, root.answer_time, root.answer_weekday,
        root.mods_to_download, root.launch_unavailable, ListViewBridge.clock,
        ListViewBridge.refresh_interval, App.steam_state, App.crash_notice_shown,
        App.crash_notice_seconds, App.crash_notice_mod, App.crash_notice_time)

    readonly property real padding: compact ? 12 : 16
    // Never negative: a layout reads a negative preferred width as "none".
    readonly property real inner_width: Math.max(0, panel_width - 1 - 2 * padding)
    readonly property color state_colour: v.state === QueryState.Online ? ThemeColours.success
                                        : v.state === QueryState.NotResponding ? ThemeColours.danger
                                        : v.state === QueryState.UnreadableReply ? ThemeColours.warning
                                        : ThemeColours.text_secondary
    readonly property color launch_content_colour: v.launch_muted ? WindowTheme.accent
                                                                  : WindowTheme.on_accent

    // -- Cancel -------------------------------------------------------------

    // A Cancel reaches the holder once per wait of a launch: pressed again
    // before the launch record moves on, or with no wait left, it does nothing.
    property string cancel_sent_for: ""
    readonly property string wait_key: v.wait_key
    onWait_keyChanged: if (wait_key !== cancel_sent_for) cancel_sent_for = ""

    function request_cancel() {
        if (wait_key === "" || wait_key === cancel_sent_for)
            return;
        cancel_sent_for = wait_key;
        root.cancel_launch();
    }

    // -- Frame --------------------------------------------------------------

    Rectangle {
        objectName: "inspector_frame"
        width: root.panel_width
        height: root.panel_height
        color: ThemeColours.surface_header

        Rectangle {
            width: 1
            height: parent.height
            color: ThemeColours.hover
        }
    }

    ColumnLayout {
        id: stack
        x: 1
        width: root.panel_width - 1
        height: root.panel_height
        spacing: 0

        // -- Upper column --------------------------------------------------
        ColumnLayout {
            id: upper
            objectName: "inspector_upper"
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.leftMargin: root.padding
            Layout.rightMargin: root.padding
            Layout.topMargin: root.padding
            Layout.bottomMargin: root.padding
            spacing: 8

            // 1. Header row.
            RowLayout {
                objectName: "inspector_header"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: 18
                spacing: 8

                StateDot {
                    Layout.preferredWidth: 8
                    Layout.preferredHeight: 8
                    Layout.alignment: Qt.AlignVCenter
                    state: root.v.state
                }

                Text {
                    objectName: "inspector_state_words"
                    Layout.alignment: Qt.AlignVCenter
                    text: root.v.state_words
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.Normal
                    color: root.state_colour
                }

                BoundLoader {
                    objectName: "inspector_refresh_line"
                    active: root.v.show_refresh_line
                    visible: active
                    Layout.alignment: Qt.AlignVCenter
                    sourceComponent: Text {
                        text: root.v.refresh_line
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                BoundLoader {
                    objectName: "inspector_close"
                    active: root.closable
                    visible: active
                    Layout.preferredWidth: 16
                    Layout.minimumWidth: 16
                    Layout.maximumWidth: 16
                    Layout.preferredHeight: 18
                    sourceComponent: Item {
                        Icon {
                            x: (16 - width) / 2
                            y: (parent.height - height) / 2
                            name: "close"
                            color: ThemeColours.text_muted
                        }
                        ClickArea {
                            objectName: "inspector_close_area"
                            anchors.fill: parent
                            tip: qsTr("Close (Esc)")
                            onClicked: root.close()
                        }
                    }
                }
            }

            // 2. Title.
            Text {
                objectName: "inspector_title"
                Layout.fillWidth: true
                text: root.server.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 16
                font.weight: Font.Bold
                color: ThemeColours.text
            }

            // 3. Second line: type tag, map, address.
            RowLayout {
                objectName: "inspector_second_line"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: 18
                spacing: 6

                BoundLoader {
                    objectName: "inspector_type_tag"
                    active: root.server.kind_code !== ServerKind.None
                    visible: active
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredHeight: 18
                    sourceComponent: ServerKindTag {
                        kind: root.server.kind_code
                    }
                }

                Text {
                    objectName: "inspector_summary"
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== ""
                    text: root.v.second_line
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }

                Text {
                    objectName: "inspector_address"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.fillWidth: true
                    text: root.server.address
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "JetBrains Mono"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }

            // 4. Not responding.
            BoundLoader {
                objectName: "block_not_responding"
                active: root.v.show_not_responding
                visible: active
                Layout.fillWidth: true
                sourceComponent: Callout {
                    width: root.inner_width
                    title: root.v.last_answer_title
                    body: qsTr("It may be down for maintenance, or its address may have changed. Tarnik keeps asking and shows it the moment it is back. The values below are from its last answer.")
                }
            }

            // 5. Unreadable reply.
            BoundLoader {
                objectName: "block_unreadable"
                active: root.v.show_unreadable
                visible: active
                Layout.fillWidth: true
                sourceComponent: Callout {
                    width: root.inner_width
                    title: qsTr("Its last reply couldn't be read")
                    body: root.v.unreadable_text
                }
            }

            // 6. Steam isn't running.
            BoundLoader {
                objectName: "block_steam_not_running"
                active: root.v.show_steam_notice
                visible: active
                Layout.fillWidth: true
                sourceComponent: Callout {
                    width: root.inner_width
                    neutral: true
                    icon: "steam"
                    title: qsTr("Steam isn't running")
                    body: qsTr("DayZ joins a server through Steam. Tarnik starts it, waits for it to sign in, then launches.")
                }
            }

            // 7. Waiting for Steam to open.
            BoundLoader {
                objectName: "block_steam_wait"
                active: root.v.show_steam_wait
                visible: active
                Layout.fillWidth: true
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: NoticeTone.Neutral
                    icon: "refresh"
                    title: qsTr("Starting Steam…")
                    text: root.v.steam_wait_text

                    NoticeButton {
                        objectName: "steam_wait_cancel"
                        text: qsTr("Cancel")
                        onClicked: root.request_cancel()
                    }
                }
            }

            // 8. Waiting for the Steam sign-in.
            BoundLoader {
                objectName: "block_sign_in"
                active: root.v.show_sign_in
                visible: active
                Layout.fillWidth: true
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: NoticeTone.Warning
                    icon: "warn"
                    title: qsTr("Steam is open, but not signed in")
                    text: qsTr("Sign in to Steam, with your code if it asks for one. The launch carries on by itself; there's no time limit.")

                    Row {
                        width: root.inner_width - 24
                        spacing: 8

                        NoticeButton {
                            objectName: "sign_in_show_steam"
                            icon: "steam"
                            text: qsTr("Show Steam")
                            onClicked: root.show_steam()
                        }
                        NoticeButton {
                            objectName: "sign_in_cancel"
                            text: qsTr("Cancel")
                            onClicked: root.request_cancel()
                        }
                    }
                }
            }

            // 9. DayZ crashed in the last session.
            BoundLoader {
                objectName: "block_crash"
                active: root.v.show_crash_notice
                visible: active
                Layout.fillWidth: true
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: NoticeTone.Error
                    icon: "warn"
                    dismissable: true
                    title: root.v.crash_title
                    text: root.v.crash_text
                    onDismissed: App.dismiss_crash()

                    NoticeButton {
                        objectName: "crash_see_why"
                        icon: "log"
                        text: qsTr("See why")
                        onClicked: App.show_crash_details()
                    }
                }
            }

            // 10. The launch row.
            Item {
                id: launch_button
                objectName: "launch_button"
                Layout.fillWidth: true
                Layout.preferredHeight: 28
                opacity: root.v.launch_idle || root.v.launch_here ? 1 : 0.55

                readonly property bool hovered: launch_area.containsMouse
                readonly property string label: root.v.launch_label

                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    border.width: 1
                    border.color: WindowTheme.accent_fill
                    color: !root.v.launch_muted ? WindowTheme.accent_fill
                         : (launch_button.hovered && root.v.launch_idle) ? ThemeColours.hover
                         : "transparent"
                }

                Row {
                    anchors.centerIn: parent
                    height: 28
                    spacing: 8

                    BoundLoader {
                        objectName: "launch_busy_icon"
                        active: root.v.launch_busy_wait
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Icon {
                            name: "refresh"
                            color: WindowTheme.accent
                        }
                    }

                    BoundLoader {
                        objectName: "launch_action_icon"
                        active: !root.v.launching_here
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Icon {
                            name: root.v.launch_icon
                            color: root.launch_content_colour
                        }
                    }

                    Text {
                        objectName: "launch_label"
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        text: launch_button.label
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: root.launch_content_colour
                    }

                    BoundLoader {
                        objectName: "launch_key_cap"
                        active: root.v.show_key_cap
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: MonoBadge {
                            height: 18
                            text: qsTr("Enter")
                            color: root.launch_content_colour
                            border_color: Qt.rgba(root.launch_content_colour.r,
                                                  root.launch_content_colour.g,
                                                  root.launch_content_colour.b,
                                                  root.launch_content_colour.a * 0.5)
                        }
                    }
                }

                // Hovers even while disabled, so that the reason shows.
                MouseArea {
                    id: launch_area
                    objectName: "launch_area"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: root.v.launch_idle ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: if (root.v.launch_idle) root.launch_clicked()
                }

                TooltipRule {
                    target: launch_button
                    tip: root.v.launch_hint
                    hovered: launch_area.containsMouse
                }
            }

            // 11. Clearing DayZ's caches.
            BoundLoader {
                objectName: "block_cache_clearing"
                active: root.v.show_cache_clearing
                visible: active
                Layout.fillWidth: true
                sourceComponent: Callout {
                    width: root.inner_width
                    neutral: true
                    title: qsTr("Clearing DayZ's caches after the last crash")
                    body: qsTr("DayZ closed unexpectedly last time. Its first start will be slower while it rebuilds its shaders.")
                }
            }

            // 12. How the launch ended.
            BoundLoader {
                objectName: "block_launch_failure"
                active: root.v.show_failure_notice
                visible: active
                Layout.fillWidth: true
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: root.v.failure_tone
                    icon: "warn"
                    indent_body: true
                    title: root.v.failure_title
                    text: root.v.failure_text

                    BoundLoader {
                        objectName: "failure_open_log"
                        active: root.v.failure_has_log
                        sourceComponent: NoticeButton {
                            icon: "log"
                            text: qsTr("Open log")
                            onClicked: root.open_log()
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: ThemeColours.hover
        }

        // -- Scroll area ---------------------------------------------------
        Flickable {
            id: scroll
            objectName: "inspector_scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 50
            clip: true
            contentWidth: width
            contentHeight: lower.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            QQC.ScrollBar.vertical: QQC.ScrollBar {}

            Column {
                id: lower
                width: scroll.width
                bottomPadding: 12

                // Figures.
                Column {
                    objectName: "inspector_figures"
                    width: lower.width
                    topPadding: 12
                    bottomPadding: 12
                    leftPadding: 16
                    spacing: 6

                    Figure {
                        objectName: "figure_players"
                        width: lower.width - 32
                        label: qsTr("Players")
                        value: root.v.players_value
                        note: root.v.players_note
                        mono: true
                        muted: root.v.figures_stale
                    }
                    Figure {
                        objectName: "figure_ping"
                        width: lower.width - 32
                        label: qsTr("Ping")
                        value: root.v.ping_value
                        note: root.v.ping_note
                        mono: root.v.ping_known
                        muted: root.v.figures_stale
                    }
                    Figure {
                        objectName: "figure_query"
                        width: lower.width - 32
                        label: qsTr("Query")
                        explain: true
                        value: root.v.query_value
                        mono: true
                        muted: root.v.figures_stale
                    }
                    Figure {
                        objectName: "figure_in_game"
                        width: lower.width - 32
                        label: qsTr("In-game")
                        value: root.v.in_game_value
                        muted: root.v.figures_stale
                    }
                    Figure {
                        objectName: "figure_next_reboot"
                        width: lower.width - 32
                        label: qsTr("Next reboot")
                        value: root.v.next_reboot_value
                    }
                }

                Rectangle {
                    width: lower.width
                    height: 1
                    color: ThemeColours.hover
                }

                // The server's actions but Launch, two to a row.
                Grid {
                    objectName: "inspector_actions"
                    width: lower.width
                    topPadding: 8
                    bottomPadding: 8
                    leftPadding: 8
                    columns: 2
                    rowSpacing: 1
                    columnSpacing: 1

                    Repeater {
                        model: root.row_actions

                        Item {
                            id: cell
                            required property int action
                            required property string icon
                            required property string label
                            required property string hint
                            required property bool danger
                            required property bool available
                            readonly property bool usable: cell.available
                            readonly property bool warning: cell.usable && cell.danger

                            objectName: "action_cell_" + cell.action
                            // Launch has the button above the figures.
                            visible: cell.action !== RowAction.Launch
                            width: (lower.width - 16 - 1) / 2
                            height: cell_action.height

                            ActionCell {
                                id: cell_action
                                width: cell.width
                                icon: cell.icon
                                label: cell.label
                                hint: cell.hint
                                danger: cell.danger
                                available: cell.usable
                                note_name: "action_reason_" + cell.action
                                onClicked: root.row_action(cell.action)
                            }
                        }
                    }
                }

                Rectangle {
                    width: lower.width
                    height: 1
                    color: ThemeColours.hover
                }

                // Mods and the note.
                Column {
                    objectName: "inspector_mods"
                    width: lower.width
                    topPadding: 8
                    leftPadding: 16
                    spacing: 4

                    SectionTitle {
                        width: lower.width - 32
                        text: qsTr("Mods")
                    }

                    RowLayout {
                        width: lower.width - 32
                        height: 24
                        spacing: 0

                        Text {
                            objectName: "mods_line"
                            Layout.alignment: Qt.AlignVCenter
                            Layout.preferredHeight: 16
                            verticalAlignment: Text.AlignVCenter
                            text: root.v.mods_line
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text
                        }

                        BoundLoader {
                            objectName: "mods_status"
                            active: root.v.show_mods_status
                            visible: active
                            Layout.alignment: Qt.AlignVCenter
                            sourceComponent: Text {
                                text: root.v.mods_status
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 13
                                color: root.v.mods_ready ? ThemeColours.success
                                                                   : ThemeColours.text_secondary
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        BoundLoader {
                            objectName: "mods_show_list"
                            active: root.v.show_mods_status
                            visible: active
                            Layout.alignment: Qt.AlignVCenter
                            sourceComponent: Text {
                                text: qsTr("Show list")
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 13
                                color: WindowTheme.accent

                                MouseArea {
                                    objectName: "mods_show_list_area"
                                    anchors.fill: parent
                                    onClicked: root.show_mods()
                                }
                            }
                        }
                    }

                    BoundLoader {
                        objectName: "note_heading"
                        active: root.server.notes !== ""
                        visible: active
                        sourceComponent: SectionTitle {
                            width: lower.width - 32
                            text: qsTr("Your note")
                        }
                    }

                    BoundLoader {
                        objectName: "note_text"
                        active: root.server.notes !== ""
                        visible: active
                        sourceComponent: Text {
                            width: lower.width - 32
                            clip: true
                            text: root.server.notes
                            textFormat: Text.PlainText
                            wrapMode: Text.NoWrap
                            elide: Text.ElideNone
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text_secondary
                        }
                    }
                }
            }
        }
    }
}

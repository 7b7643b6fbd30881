import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC
import QtQml.Models
import Tarnik

// The details panel of the selected saved server: its answer state, name and
// summary, the notices of what stands between the user and playing on it,
// the launch button with the running launch's progress, the live figures,
// the server's actions, its mods and the user's note. It keeps no state that
// matters: everything is computed from its inputs and from the globals
// WindowTheme, Words, Launching, ListViewBridge and App, and the user's
// actions leave through its signals, which the holder routes.
//
// A field missing from a record reads as "unknown".
Item {
    id: root

    // The selected saved server (a ServerRowView record).
    property var server: ({})
    // The launch the window shows, whatever server it is for. It keeps an
    // ended launch's outcome until the user moves on.
    property var launch: ({})
    // The saved server's action list; entry 0 (Launch) is not in the grid.
    property var row_actions: []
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
    signal row_action(int index)
    signal show_mods
    signal open_log
    signal show_steam
    signal close

    width: panel_width
    height: panel_height

    // -- Reading the records ------------------------------------------------

    function pick(record, names, fallback) {
        if (record === undefined || record === null)
            return fallback;
        for (let i = 0; i < names.length; ++i) {
            const v = record[names[i]];
            if (v !== undefined && v !== null)
                return v;
        }
        return fallback;
    }

    function number_of(record, names, fallback) {
        const v = Number(pick(record, names, fallback));
        return isFinite(v) ? v : fallback;
    }

    function text_of(record, names) {
        const v = pick(record, names, "");
        return v === undefined || v === null ? "" : String(v);
    }

    // Fills each "{}" with the next argument, left to right in one pass, so
    // that an argument holding "{}" is never filled again.
    function fill(text, args) {
        let i = 0;
        return text.replace(/\{\}/g, function () {
            return i < args.length ? String(args[i++]) : "";
        });
    }

    // A difference of interface-clock seconds as the 32-bit count the word
    // functions take.
    function clamp32(x) {
        if (isNaN(x))
            return 0;
        return Math.max(-2147483648, Math.min(2147483647, Math.trunc(x)));
    }

    // Durations and ages of the panel: a time ahead of the clock (a negative
    // count) reads as 0 s, never as a negative number of seconds.
    function duration_words(seconds) {
        return Words.words_duration(Math.max(0, clamp32(seconds)));
    }

    function ago_words(seconds) {
        return Words.words_ago(Math.max(0, clamp32(seconds)));
    }

    // The selected server's fields, typed, with the record's own "unknown"
    // values for a field the record lacks. The word catalogue reads it too.
    readonly property var s: ({
        server_id: number_of(server, ["server_id"], -1),
        name: text_of(server, ["name"]),
        address: text_of(server, ["address"]),
        map: text_of(server, ["map"]),
        kind_code: number_of(server, ["kind_code"], 0),
        state: number_of(server, ["state"], 0),
        reply_problem: number_of(server, ["reply_problem"], 1),
        answered: !!pick(server, ["answered"], false),
        has_values: !!pick(server, ["has_values"], false),
        refreshing: !!pick(server, ["refreshing"], false),
        last_answer: number_of(server, ["last_answer"], -1073741824),
        last_refresh: number_of(server, ["last_refresh"], -1073741824),
        reading_time: number_of(server, ["reading_time"], 0),
        players: number_of(server, ["players"], -1),
        max_players: number_of(server, ["max_players"], -1),
        queue: number_of(server, ["queue"], 0),
        ping: number_of(server, ["ping"], -1),
        query_ms: number_of(server, ["query_ms"], -1),
        game_minute_at_reading: number_of(server, ["game_minute_at_reading"], -1),
        time_acceleration: number_of(server, ["time_acceleration"], 1),
        night_acceleration: number_of(server, ["night_acceleration"], 1),
        next_reboot: number_of(server, ["next_reboot"], -1),
        reboot_interval: number_of(server, ["reboot_interval"], 0),
        mods: number_of(server, ["mods"], -1),
        notes: text_of(server, ["notes"])
    })

    readonly property int launch_phase: number_of(launch, ["phase"], 0)
    readonly property int launch_outcome: number_of(launch, ["outcome", "end_kind"], 0)
    // An offline profile's launch carries the profile's id, never a server's.
    readonly property bool launch_offline: !!pick(launch, ["offline"], false)
    readonly property var launch_server: pick(launch, ["server_id", "target_id"], null)
    readonly property string launch_detail: text_of(launch, ["detail", "text"])
    readonly property int launch_wait_seconds: number_of(launch, ["wait_seconds"], 0)
    readonly property var launch_words: ({
        phase: launch_phase,
        downloaded: number_of(launch, ["downloaded", "mods_done"], 0),
        mods_total: number_of(launch, ["mods_total"], 0),
        percent: number_of(launch, ["percent"], 0)
    })

    // -- Derived properties -------------------------------------------------

    readonly property int now: ListViewBridge.now !== undefined ? ListViewBridge.now
                                                                 : ListViewBridge.clock
    readonly property int steam_state: App.steam_state
    readonly property bool crash_pending: App.crash_notice_shown

    readonly property bool launch_here: launch_server !== null && !launch_offline
                                        && Number(launch_server) === s.server_id
    readonly property bool launch_idle: launch_phase <= 0
    readonly property bool launch_busy_wait: launch_here && (launch_phase === 5
                                                             || launch_phase === 7
                                                             || launch_phase === 8)
    readonly property bool launching_here: launch_here && launch_phase > 0
    readonly property bool launch_muted: s.state === 2 ? true
                                       : launch_busy_wait ? true
                                       : launch_unavailable
    readonly property real padding: compact ? 12 : 16
    readonly property real inner_width: panel_width - 1 - 2 * padding
    readonly property bool players_stale: Words.words_row_stale(s)
    readonly property int game_time: Words.words_game_minute(s)
    readonly property int next_reboot_in: Words.words_reboot_countdown(s)

    readonly property bool no_launch_busy: launch_phase <= 0 || launch_phase === 4
    readonly property bool show_steam_notice: no_launch_busy && steam_state === 0
                                              && (!launch_here || launch_outcome !== 15)
    readonly property bool show_crash_notice: no_launch_busy && crash_pending
                                              && (!launch_here || launch_outcome <= 0)
    readonly property bool show_failure_notice: launch_here && launch_outcome > 0
                                                && launch_outcome !== 11

    readonly property color state_colour: s.state === 1 ? ThemeColours.success
                                        : s.state === 2 ? ThemeColours.danger
                                        : s.state === 3 ? ThemeColours.warning
                                        : ThemeColours.text_secondary
    readonly property color launch_content_colour: launch_muted ? WindowTheme.accent
                                                                : WindowTheme.on_accent

    // -- Cancel -------------------------------------------------------------

    // A Cancel reaches the holder once per wait of a launch: pressed again
    // before the launch record moves on, or with no wait left, it does nothing.
    readonly property string wait_key: launch_here && (launch_phase === 7 || launch_phase === 8)
                                       ? String(launch_server) + ":" + launch_phase : ""
    property string cancel_sent_for: ""
    onWait_keyChanged: if (wait_key !== cancel_sent_for) cancel_sent_for = ""

    function request_cancel() {
        if (wait_key === "" || wait_key === cancel_sent_for)
            return;
        cancel_sent_for = wait_key;
        root.cancel_launch();
    }

    // -- Texts --------------------------------------------------------------

    function refresh_line() {
        if (s.refreshing)
            return "· " + qsTr("refreshing…");
        return "· " + fill(qsTr("updated {}"), [ago_words(now - s.last_refresh)]);
    }

    function second_line() {
        let t = s.kind_code > 0 ? " · " : "";
        if (s.map !== "")
            t += s.map + " · ";
        return t;
    }

    function last_answer_title() {
        if (!s.answered)
            return qsTr("No answer yet");
        if (answer_days === 0)
            return fill(qsTr("Last answer: today {}"), [answer_time]);
        if (answer_days < 7)
            return fill(qsTr("Last answer: {} {}"),
                        [Words.words_weekday_name(answer_weekday), answer_time]);
        return fill(qsTr("Last answer: {}"),
                    [ago_words(now - s.last_answer)]);
    }

    function unreadable_text() {
        return fill(qsTr("{}. Tarnik keeps asking; one bad reply is usually a busy network. If it lasts, tell the server's owner. The values below are from its last good reply, {}."),
                    [Words.words_reply_problem_sentence(s.reply_problem),
                     ago_words(now - s.last_refresh)]);
    }

    function crash_text() {
        const ran = duration_words(App.crash_notice_seconds);
        if (App.crash_notice_mod === "")
            return fill(qsTr("After {}. The next launch clears DayZ's caches first."), [ran]);
        return fill(qsTr("After {}. DayZ's report points at the mod {}. The next launch clears DayZ's caches first."),
                    [ran, App.crash_notice_mod]);
    }

    function launch_label() {
        if (launching_here)
            return Launching.launching_progress(launch_words);
        if (launch_here && launch_outcome === 15)
            return qsTr("Try again");
        if (steam_state === 0)
            return qsTr("Start Steam and launch");
        return qsTr("Launch");
    }

    function launch_hint() {
        return !launch_idle && !launch_here ? qsTr("DayZ is already running from another launch")
                                            : "";
    }

    function players_value() {
        return s.players < 0 ? "—" : s.players + " / " + s.max_players;
    }

    function in_game_value() {
        if (game_time < 0)
            return "—";
        const part = game_time >= 300 && game_time <= 1139 ? qsTr("day") : qsTr("night");
        return Words.words_clock_time(game_time) + " " + part
                + (s.state === 2 ? qsTr(", approx.") : "");
    }

    function mods_line() {
        const n = s.mods;
        if (n < 0)
            return qsTr("Not read yet");
        if (n === 0)
            return qsTr("No mods");
        let t = qsTr("%n mods", "", n);
        // Without a catalogue entry the English singular is the source's own.
        if (n === 1 && t === "1 mods")
            t = "1 mod";
        return t + " · ";
    }

    function mods_status() {
        if (mods_to_download < 0)
            return qsTr("checking");
        if (mods_to_download === 0)
            return qsTr("all installed");
        return fill(qsTr("{} to download"), [mods_to_download]);
    }

    // -- Action grid --------------------------------------------------------

    // The entries of `row_actions`, whether it is a JavaScript array or an
    // item model (whose rows give their roles through `model`).
    property int actions_revision: 0
    Instantiator {
        id: action_entries
        model: root.row_actions
        delegate: QtObject {
            readonly property var entry: typeof modelData === "object" && modelData !== null
                                         ? modelData : model
        }
        onObjectAdded: root.actions_revision++
        onObjectRemoved: root.actions_revision++
    }

    function action_at(k) {
        if (actions_revision < 0 || k >= action_entries.count)
            return null;
        const o = action_entries.objectAt(k);
        return o ? o.entry : null;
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
                    state: root.s.state
                }

                Text {
                    objectName: "inspector_state_words"
                    Layout.alignment: Qt.AlignVCenter
                    text: Words.words_server_state(root.s, true)
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.Normal
                    color: root.state_colour
                }

                Loader {
                    objectName: "inspector_refresh_line"
                    active: root.s.state !== 2 && root.s.state !== 3 && root.s.has_values
                    visible: active
                    Layout.alignment: Qt.AlignVCenter
                    sourceComponent: Text {
                        text: root.refresh_line()
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                Loader {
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
                text: root.s.name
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

                Loader {
                    objectName: "inspector_type_tag"
                    active: root.s.kind_code > 0
                    visible: active
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredHeight: 18
                    sourceComponent: ServerKindTag {
                        kind: root.s.kind_code
                    }
                }

                Text {
                    objectName: "inspector_summary"
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== ""
                    text: root.second_line()
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }

                Text {
                    objectName: "inspector_address"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.fillWidth: true
                    text: root.s.address
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "JetBrains Mono"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }

            // 4. Not responding.
            Loader {
                objectName: "block_not_responding"
                active: root.s.state === 2
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Callout {
                    width: root.inner_width
                    title: root.last_answer_title()
                    body: qsTr("It may be down for maintenance, or its address may have changed. Tarnik keeps asking and shows it the moment it is back. The values below are from its last answer.")
                }
            }

            // 5. Unreadable reply.
            Loader {
                objectName: "block_unreadable"
                active: root.s.state === 3
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Callout {
                    width: root.inner_width
                    title: qsTr("Its last reply couldn't be read")
                    body: root.unreadable_text()
                }
            }

            // 6. Steam isn't running.
            Loader {
                objectName: "block_steam_not_running"
                active: root.show_steam_notice
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Callout {
                    width: root.inner_width
                    neutral: true
                    icon: "steam"
                    title: qsTr("Steam isn't running")
                    body: qsTr("DayZ joins a server through Steam. Tarnik starts it, waits for it to sign in, then launches.")
                }
            }

            // 7. Waiting for Steam to open.
            Loader {
                objectName: "block_steam_wait"
                active: root.launch_here && root.launch_phase === 7
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: 0
                    icon: "refresh"
                    title: qsTr("Starting Steam…")
                    text: root.fill(qsTr("Waiting for Steam to open: {} s so far. Once it's open, Tarnik waits for you to sign in as long as it takes."),
                                    [root.launch_wait_seconds])

                    NoticeButton {
                        objectName: "steam_wait_cancel"
                        text: qsTr("Cancel")
                        onClicked: root.request_cancel()
                    }
                }
            }

            // 8. Waiting for the Steam sign-in.
            Loader {
                objectName: "block_sign_in"
                active: root.launch_here && root.launch_phase === 8
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: 1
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
            Loader {
                objectName: "block_crash"
                active: root.show_crash_notice
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: 2
                    icon: "warn"
                    dismissable: true
                    title: root.fill(qsTr("DayZ closed unexpectedly, {}"), [App.crash_notice_time])
                    text: root.crash_text()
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
                Layout.preferredWidth: root.inner_width
                Layout.preferredHeight: 28
                opacity: root.launch_idle || root.launch_here ? 1 : 0.55

                readonly property bool hovered: launch_area.containsMouse
                readonly property string label: root.launch_label()

                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    border.width: 1
                    border.color: WindowTheme.accent_fill
                    color: !root.launch_muted ? WindowTheme.accent_fill
                         : (launch_button.hovered && root.launch_idle) ? ThemeColours.hover
                         : "transparent"
                }

                Row {
                    anchors.centerIn: parent
                    height: 28
                    spacing: 8

                    Loader {
                        objectName: "launch_busy_icon"
                        active: root.launch_busy_wait
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Icon {
                            name: "refresh"
                            color: WindowTheme.accent
                        }
                    }

                    Loader {
                        objectName: "launch_action_icon"
                        active: !root.launching_here
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Icon {
                            name: root.launch_here && root.launch_outcome === 15 ? "refresh"
                                                                                 : "play"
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

                    Loader {
                        objectName: "launch_key_cap"
                        active: !root.launching_here && !root.launch_unavailable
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
                    cursorShape: root.launch_idle ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: if (root.launch_idle) root.launch_clicked()
                }

                TooltipRule {
                    target: launch_button
                    tip: root.launch_hint()
                    hovered: launch_area.containsMouse
                }
            }

            // 11. Clearing DayZ's caches.
            Loader {
                objectName: "block_cache_clearing"
                active: root.launch_here && root.launch_phase === 5
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Callout {
                    width: root.inner_width
                    neutral: true
                    title: qsTr("Clearing DayZ's caches after the last crash")
                    body: qsTr("DayZ closed unexpectedly last time. Its first start will be slower while it rebuilds its shaders.")
                }
            }

            // 12. How the launch ended.
            Loader {
                objectName: "block_launch_failure"
                active: root.show_failure_notice
                visible: active
                Layout.preferredWidth: root.inner_width
                sourceComponent: Alert {
                    width: root.inner_width
                    tone: root.launch_outcome === 14 ? 1 : 2
                    icon: "warn"
                    indent_body: true
                    title: Launching.launching_failure_title(root.launch_outcome)
                    text: Launching.launching_failure_detail(root.launch_outcome,
                                                              root.launch_detail)

                    Loader {
                        objectName: "failure_open_log"
                        active: root.launch_outcome === 15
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
                        value: root.players_value()
                        note: root.s.queue > 0 ? "· " + Words.words_queue_extra(root.s.queue) : ""
                        mono: true
                        muted: root.players_stale
                    }
                    Figure {
                        objectName: "figure_ping"
                        width: lower.width - 32
                        label: qsTr("Ping")
                        value: root.s.ping < 0 ? qsTr("no ping") : root.s.ping + " " + qsTr("ms")
                        note: root.s.ping >= 0 ? Words.words_ping_quality(root.s.ping) : ""
                        mono: root.s.ping >= 0
                        muted: root.players_stale
                    }
                    Figure {
                        objectName: "figure_query"
                        width: lower.width - 32
                        label: qsTr("Query")
                        explain: true
                        value: root.s.query_ms >= 0 && root.s.state === 1
                               ? root.s.query_ms + " " + qsTr("ms") : "—"
                        mono: true
                        muted: root.players_stale
                    }
                    Figure {
                        objectName: "figure_in_game"
                        width: lower.width - 32
                        label: qsTr("In-game")
                        value: root.in_game_value()
                        muted: root.players_stale
                    }
                    Figure {
                        objectName: "figure_next_reboot"
                        width: lower.width - 32
                        label: qsTr("Next reboot")
                        value: root.next_reboot_in < 0
                               ? qsTr("No schedule set")
                               : root.fill(qsTr("in {}"),
                                           [Words.words_hours_minutes(root.next_reboot_in)])
                    }
                }

                Rectangle {
                    width: lower.width
                    height: 1
                    color: ThemeColours.hover
                }

                // The server's actions, entries 1 to 12, two to a row.
                Column {
                    objectName: "inspector_actions"
                    width: lower.width
                    topPadding: 8
                    bottomPadding: 8
                    leftPadding: 8
                    spacing: 1

                    Repeater {
                        model: 6

                        Row {
                            id: grid_row
                            required property int index
                            width: lower.width - 16
                            height: 30
                            spacing: 1

                            Repeater {
                                model: 2

                                Item {
                                    id: cell
                                    required property int index
                                    readonly property int entry_index: 1 + 2 * grid_row.index + index
                                    readonly property var entry: root.action_at(entry_index)
                                    readonly property bool usable: entry !== null
                                                                   && entry.enabled !== false
                                    readonly property bool danger: usable && !!entry.danger
                                    readonly property string reason: entry !== null && !usable
                                                                     ? root.text_of(entry, ["reason"])
                                                                     : ""

                                    objectName: "action_cell_" + entry_index
                                    width: (grid_row.width - 1) / 2
                                    height: 30

                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 4
                                        color: cell.usable && cell_area.containsMouse
                                               ? ThemeColours.hover : "transparent"
                                    }

                                    Loader {
                                        anchors.fill: parent
                                        active: cell.entry !== null
                                        sourceComponent: Item {
                                            Icon {
                                                x: 8
                                                anchors.verticalCenter: parent.verticalCenter
                                                name: root.text_of(cell.entry, ["icon"])
                                                color: cell.danger ? ThemeColours.danger
                                                                   : ThemeColours.text_muted
                                            }
                                            Column {
                                                x: 32
                                                width: parent.width - 40
                                                anchors.verticalCenter: parent.verticalCenter

                                                Text {
                                                    width: parent.width
                                                    text: root.text_of(cell.entry, ["label"])
                                                    textFormat: Text.PlainText
                                                    elide: Text.ElideRight
                                                    font.family: "Inter"
                                                    font.pixelSize: 12
                                                    color: !cell.usable ? ThemeColours.text_muted
                                                         : cell.danger ? ThemeColours.danger
                                                         : ThemeColours.text_secondary
                                                }
                                                Loader {
                                                    width: parent.width
                                                    active: cell.reason !== ""
                                                    visible: active
                                                    sourceComponent: Text {
                                                        text: cell.reason
                                                        textFormat: Text.PlainText
                                                        elide: Text.ElideRight
                                                        font.family: "Inter"
                                                        font.pixelSize: 11
                                                        color: ThemeColours.text_muted
                                                    }
                                                }
                                            }
                                        }
                                    }

                                    ClickArea {
                                        id: cell_area
                                        anchors.fill: parent
                                        enabled: cell.usable
                                        onClicked: if (cell.usable) root.row_action(cell.entry_index)
                                    }
                                }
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
                            text: root.mods_line()
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text
                        }

                        Loader {
                            objectName: "mods_status"
                            active: root.s.mods > 0
                            visible: active
                            Layout.alignment: Qt.AlignVCenter
                            sourceComponent: Text {
                                text: root.mods_status()
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 13
                                color: root.mods_to_download === 0 ? ThemeColours.success
                                                                   : ThemeColours.text_secondary
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        Loader {
                            objectName: "mods_show_list"
                            active: root.s.mods > 0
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

                    Loader {
                        objectName: "note_heading"
                        active: root.s.notes !== ""
                        visible: active
                        sourceComponent: SectionTitle {
                            width: lower.width - 32
                            text: qsTr("Your note")
                        }
                    }

                    Loader {
                        objectName: "note_text"
                        active: root.s.notes !== ""
                        visible: active
                        sourceComponent: Text {
                            width: lower.width - 32
                            clip: true
                            text: root.s.notes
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

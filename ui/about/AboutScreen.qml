pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Tarnik

// The About page: the version, the funding card, the update status card
// with the actions of its state, the update track and the automatic
// check, the links and licences, and a foot with the notice, the version
// line and the last check. Everything shown is UpdatesBridge's and App's;
// what shows in each state is AboutRules'. Return restarts into a ready
// update.
FocusScope {
    id: root

    objectName: "about_screen"

    readonly property aboutStatus status: AboutRules.status()
    readonly property string host: UpdatesBridge.site_host
    readonly property color card_border: ThemeColours.hover

    // The update's download, as the updates service posts it.
    TaskRow {
        id: download
        tasks: TasksBridge.tasks
        task_id: TaskKind.Update
    }

    // The tone comes as the status record's own enum: an `int` parameter
    // makes the bindings compiled to C++ throw a type error on it (a build
    // that compiles QML ahead of time showed the card uncoloured), so it is
    // taken as it comes.
    function tone_colour(tone): color {
        switch (tone) {
        case AboutTone.Good:
            return ThemeColours.success;
        case AboutTone.Muted:
            return ThemeColours.text_secondary;
        case AboutTone.Danger:
            return ThemeColours.danger;
        case AboutTone.Accent:
            return WindowTheme.accent;
        }
        return root.card_border;
    }

    Keys.onPressed: (event) => {
        if (AboutRules.return_restarts(event.key, UpdatesBridge.update_state)) {
            UpdatesBridge.restart_and_update();
            event.accepted = true;
        } else {
            event.accepted = false;
        }
    }

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    PageHeader {
        objectName: "about_header"
        width: root.width
        height: 44
        text: qsTr("About")
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
    }
    component Card: Rectangle {
        radius: 8
        border.width: 1
        border.color: root.card_border
        color: ThemeColours.surface_header
    }
    Flickable {
        id: flick
        objectName: "about_view"
        y: 44
        width: root.width
        height: Math.max(0, root.height - 68)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 32)
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: flick.contentHeight > flick.height ? QQC.ScrollBar.AlwaysOn
                                                       : QQC.ScrollBar.AlwaysOff
        }

        Column {
            id: column
            objectName: "about_column"
            x: 20
            width: AboutRules.column_width(root.width)

            // 1. The version header.
            RowLayout {
                objectName: "version_header"
                width: column.width
                spacing: 12
                Layout.topMargin: 20

                Item {
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 84
                    AppLogo {
                        y: 20
                        width: 48
                        height: 48
                        Accessible.role: Accessible.Graphic
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    PlainText {
                        text: qsTr("Tarnik")
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        color: ThemeColours.text
                    }
                    Row {
                        spacing: 4
                        PlainText {
                            text: qsTr("Version")
                            color: ThemeColours.text_secondary
                        }
                        PlainText {
                            objectName: "running_version"
                            text: UpdatesBridge.running_version
                            font.family: "JetBrains Mono"
                            color: ThemeColours.text
                            Accessible.name: UpdatesBridge.running_version
                        }
                        PlainText {
                            objectName: "version_line"
                            text: Words.words_fill(qsTr("· {} track · built {}"),
                                                   [TrackWords.track_words_name(UpdatesBridge.track),
                                                    UpdatesBridge.build_date])
                            color: ThemeColours.text_secondary
                        }
                    }
                }
            }

            // 2. The funding card.
            Item {
                width: column.width
                height: fund_card.height + 12

                Card {
                    id: fund_card
                    objectName: "funding_card"
                    width: column.width
                    height: fund_row.implicitHeight + 32

                    Row {
                        id: fund_row
                        x: 16
                        y: 16
                        width: fund_card.width - 32
                        spacing: 12

                        Icon {
                            name: "heart"
                            size: 20
                            color: ThemeColours.text_secondary
                        }
                        Column {
                            width: fund_row.width - 32
                            spacing: 3

                            PlainText {
                                width: parent.width
                                text: Fund.fund_notice()
                                wrapMode: Text.WordWrap
                                color: ThemeColours.text
                            }
                            TextLink {
                                objectName: "donations_link"
                                text: root.host + "/donations"
                                font.pixelSize: 13
                                onClicked: UpdatesBridge.open_link(MakerLink.Donations)
                            }
                        }
                    }
                }
            }

            // 3. The update status card.
            Card {
                id: status_card
                objectName: "status_card"
                width: column.width
                height: status_row.implicitHeight + 32
                border.color: root.tone_colour(root.status.frame_tone)

                RowLayout {
                    id: status_row
                    x: 16
                    y: 16
                    width: status_card.width - 32
                    spacing: 12

                    Icon {
                        objectName: "status_icon"
                        Layout.alignment: Qt.AlignTop
                        name: root.status.icon
                        size: 20
                        color: root.tone_colour(root.status.icon_tone)
                    }
                    Column {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 3

                        PlainText {
                            objectName: "status_headline"
                            width: parent.width
                            text: root.status.headline
                            wrapMode: Text.WordWrap
                            font.weight: Font.DemiBold
                            color: ThemeColours.text
                        }
                        Item {
                            objectName: "download_progress"
                            visible: root.status.progress
                            width: download_line.implicitWidth
                            height: download_line.implicitHeight + 4

                            TaskLine {
                                id: download_line
                                objectName: "download_line"
                                y: 4
                                form: TaskLine.BarOnly
                                bar_width: 320
                                beside: TaskLine.Amount
                                amount_words: qsTr("{} of {}")
                                task: download.task
                            }
                        }
                        PlainText {
                            objectName: "status_detail"
                            width: parent.width
                            text: root.status.detail
                            wrapMode: Text.WordWrap
                            color: ThemeColours.text_secondary
                        }
                        Column {
                            objectName: "whats_new"
                            visible: root.status.notes
                            width: parent.width
                            topPadding: 12
                            spacing: 4

                            Rectangle {
                                width: parent.width
                                height: 1
                                color: root.card_border
                            }
                            PlainText {
                                text: qsTr("What's new in {}").replace("{}", () => UpdatesBridge.new_version)
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: ThemeColours.text
                            }
                            PlainText {
                                objectName: "whats_new_notes"
                                width: parent.width
                                text: UpdatesBridge.new_notes
                                wrapMode: Text.WordWrap
                                color: ThemeColours.text_secondary
                            }
                        }
                    }
                    Row {
                        objectName: "status_actions"
                        Layout.alignment: Qt.AlignTop
                        spacing: 8

                        Button {
                            objectName: "check_now_button"
                            visible: root.status.check_now
                            icon: "refresh"
                            text: qsTr("Check now")
                            onClicked: UpdatesBridge.check_now()
                        }
                        Button {
                            objectName: "checking_button"
                            visible: root.status.checking
                            enabled: false
                            text: qsTr("Check now")
                            disabled_note: qsTr("checking")
                        }
                        Button {
                            objectName: "cancel_button"
                            visible: root.status.cancel
                            text: qsTr("Cancel")
                            onClicked: UpdatesBridge.cancel_download()
                        }
                        Button {
                            objectName: "later_button"
                            visible: root.status.later
                            text: qsTr("Later")
                            onClicked: UpdatesBridge.later()
                        }
                        Button {
                            objectName: "restart_button"
                            visible: root.status.restart
                            primary: true
                            icon: "refresh"
                            text: qsTr("Restart and update")
                            badge: qsTr("Enter")
                            onClicked: UpdatesBridge.restart_and_update()
                        }
                        Button {
                            objectName: "open_log_button"
                            visible: root.status.open_log
                            icon: "log"
                            text: qsTr("Open log")
                            onClicked: UpdatesBridge.open_log_folder()
                        }
                        Button {
                            objectName: "try_again_button"
                            visible: root.status.try_again
                            icon: "refresh"
                            text: qsTr("Try again")
                            onClicked: UpdatesBridge.check_now()
                        }
                        Button {
                            objectName: "undo_button"
                            visible: root.status.undo
                            text: qsTr("Undo")
                            onClicked: UpdatesBridge.undo_track()
                        }
                    }
                }
            }

            // 4. The update track.
            Column {
                objectName: "track_section"
                width: column.width
                topPadding: 32

                SectionHeading {
                    width: column.width
                    height: 32
                    text: qsTr("Update track")
                }
                PlainText {
                    width: column.width
                    text: qsTr("Choose which updates you get.")
                    wrapMode: Text.WordWrap
                    color: ThemeColours.text_secondary
                }
                // The cards, all as tall as the tallest.
                RowLayout {
                    objectName: "track_cards"
                    spacing: 8

                    Repeater {
                        model: UpdatesBridge.track_rows
                        TrackCard {
                            required property updateTrackRow record
                            row: record
                            Layout.topMargin: 8
                            Layout.fillHeight: true
                            Layout.preferredWidth: 208
                        }
                    }
                }
                SwitchRow {
                    objectName: "auto_check_row"
                    width: column.width
                    title: qsTr("Check for updates automatically")
                    note: qsTr("Every 5 minutes. Off: only when you press Check now.")
                    checked: UpdatesBridge.auto_check
                    onToggled: (wanted) => UpdatesBridge.set_auto_check(wanted)
                }
            }

            // 5. Tarnik: links, licences and the maker.
            Column {
                objectName: "maker_section"
                width: column.width
                topPadding: 32

                SectionHeading {
                    width: column.width
                    height: 32
                    text: qsTr("Tarnik")
                }
                LabelledRow {
                    objectName: "links_row"
                    width: column.width
                    label: qsTr("Free, with no adverts")
                    description: qsTr("%1 has the downloads; the Discord has the people.").arg(root.host)

                    Button {
                        objectName: "site_button"
                        icon: "web"
                        text: root.host
                        onClicked: UpdatesBridge.open_link(MakerLink.Site)
                    }
                    Button {
                        objectName: "discord_button"
                        icon: "chat"
                        text: qsTr("Discord")
                        onClicked: UpdatesBridge.open_link(MakerLink.CommunityChat)
                    }
                    Button {
                        objectName: "support_button"
                        icon: "heart"
                        text: qsTr("Support Tarnik")
                        onClicked: UpdatesBridge.open_link(MakerLink.Donations)
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                LabelledRow {
                    objectName: "licences_row"
                    width: column.width
                    label: qsTr("Open-source licences")
                    description: LicenceList.credits()

                    Button {
                        objectName: "show_licences_button"
                        text: qsTr("Show licences…")
                        onClicked: UpdatesBridge.about_panel = AboutPanel.Licences
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                LabelledRow {
                    objectName: "maker_row"
                    width: column.width
                    label: qsTr("Made by Qorvex")
                    description: qsTr("Your Install ID and the support file are in Maintenance.")
                }
            }
        }
    }

    // The foot.
    Rectangle {
        objectName: "about_footer"
        y: root.height - 24
        width: root.width
        height: 24
        color: ThemeColours.surface_header

        Rectangle {
            width: parent.width
            height: 1
            color: root.card_border
        }

        // A foot's words: as wide as they are, cut at their end when the foot
        // is short of room.
        component FootText: Text {
            Layout.preferredHeight: 24
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: 0
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 12
        }

        RowLayout {
            x: 16
            width: Math.max(0, root.width - 32)
            height: 24
            spacing: 16

            StatusWords {
                Layout.preferredHeight: 24
            }
            FooterNotice {
                objectName: "about_notice"
                visible: App.toast_kind !== ToastKind.None
            }
            FootText {
                objectName: "about_version_line"
                visible: App.ready_version === ""
                text: Words.words_fill(qsTr("Version {} · {}"),
                                       [UpdatesBridge.running_version,
                                        TrackWords.track_words_name(UpdatesBridge.track)])
                color: ThemeColours.text_secondary
            }
            Item {
                Layout.fillWidth: true
            }
            FootText {
                objectName: "about_check_line"
                text: root.status.check_line
                color: ThemeColours.text_muted
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The Maintenance page, "Space, fixes and logs": one column of four
// sections (free up space, fix a problem, logs for support, storage) over
// a status bar. Everything shown is MaintenanceBridge's, the installed-mods
// check's (Mc) and App's; what shows when is MaintenanceRules'. The window
// tells the service each time the page is shown.
FocusScope {
    id: root

    objectName: "maintenance_screen"

    readonly property real column_width: MaintenanceRules.column_width(root.width)
    readonly property storageParts storage: MaintenanceRules.storage(
        MaintenanceBridge.storage_state, MaintenanceBridge.storage_places_done,
        ListViewBridge.clock, MaintenanceBridge.storage_checked_at)
    readonly property sessionParts session: MaintenanceRules.session()
    readonly property modCheckParts mod_check: MaintenanceRules.mod_check(
        Mc.check_phase, Mc.unreadable_library_count)
    // A value box: 420 px where the row has room, never below 120.
    function box_width(actions_width: real, beside: real): real {
        return Math.max(120, Math.min(420, actions_width - beside));
    }
    function fix_bugs() {
        ServerPanelsBridge.open_panel = ServerPanel.ClearCaches;
        CachePanelBridge.count_cache_profiles();
    }

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    PageHeader {
        objectName: "maintenance_header"
        width: root.width
        height: 44
        text: qsTr("Maintenance")
        // After the title, as every page's header says its note.
        subtitle: qsTr("Space, fixes and logs")
    }

    Flickable {
        id: flick
        objectName: "maintenance_view"
        y: 44
        width: root.width
        height: Math.max(0, root.height - 68)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(height, page_column.implicitHeight + 32)
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: flick.contentHeight > flick.height ? QQC.ScrollBar.AlwaysOn
                                                       : QQC.ScrollBar.AlwaysOff
        }

        Column {
            id: page_column
            objectName: "maintenance_column"
            x: 20
            width: root.column_width

            // A. Free up space.
            MaintSection {
                objectName: "section_space"
                width: page_column.width
                top_padding: 16
                heading: qsTr("Free up space")

                MaintRow {
                    id: space_row
                    objectName: "row_reclaim"
                    width: page_column.width
                    title: qsTr("Reclaim disk space")
                    note: qsTr("Old caches, expired mod backups and leftover mod files. Safe to remove; your servers, mods in use and settings stay.")

                    // A line wraps beside its button where the row is narrow
                    // rather than push the button out of the page.
                    IconLine {
                        objectName: "measuring_line"
                        visible: root.storage.measuring
                        width: Math.max(0, Math.min(implicitWidth, space_row.actions_width
                                                    - clean_up_waiting.width - 8))
                        height: Math.max(28, implicitHeight)
                        icon: "refresh"
                        text: root.storage.measuring_text
                    }
                    Button {
                        id: clean_up_waiting
                        objectName: "clean_up_waiting"
                        visible: root.storage.measuring
                        enabled: false
                        text: qsTr("Clean up…")
                        disabled_note: qsTr("measuring")
                    }
                    IconLine {
                        objectName: "all_clean_line"
                        visible: root.storage.all_clean
                        width: Math.max(0, Math.min(implicitWidth, space_row.actions_width
                                                    - measure_again.width - 8))
                        height: Math.max(28, implicitHeight)
                        icon: "tick"
                        colour: ThemeColours.success
                        text: root.storage.all_clean_text
                    }
                    Button {
                        id: measure_again
                        objectName: "measure_again_button"
                        visible: root.storage.all_clean
                        icon: "refresh"
                        text: qsTr("Measure again")
                        onClicked: MaintenanceBridge.measure_storage()
                    }
                    Text {
                        objectName: "freeable_total"
                        visible: root.storage.freeable
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        text: MaintenanceBridge.storage_total
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: ThemeColours.text
                    }
                    Text {
                        objectName: "measured_at"
                        visible: root.storage.freeable
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        text: root.storage.measured_text
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        color: ThemeColours.text_secondary
                    }
                    MaintIconButton {
                        objectName: "measure_icon_button"
                        visible: root.storage.freeable
                        icon: "refresh"
                        tip: qsTr("Measure again")
                        onClicked: MaintenanceBridge.measure_storage()
                    }
                    Button {
                        objectName: "clean_up_button"
                        visible: root.storage.freeable
                        icon: "trash"
                        text: qsTr("Clean up…")
                        onClicked: MaintenanceBridge.clean_panel_open = true
                    }
                }
            }

            // B. Fix a problem.
            MaintSection {
                objectName: "section_fix"
                width: page_column.width
                heading: qsTr("Fix a problem")

                BoundLoader {
                    objectName: "crash_card_slot"
                    active: root.session.card
                    width: page_column.width
                    sourceComponent: CrashCard {
                        parts: root.session
                    }
                }
                BoundLoader {
                    objectName: "last_session_slot"
                    active: root.session.row
                    width: page_column.width
                    sourceComponent: MaintRow {
                        id: session_row
                        objectName: "row_last_session"
                        title: qsTr("Last DayZ session")
                        note: qsTr("Tarnik reads DayZ's report after a crash and says what it points at.")

                        IconLine {
                            objectName: "last_session_line"
                            width: session_row.actions_width
                            height: 28
                            icon: root.session.line_icon
                            colour: root.session.line_success ? ThemeColours.success
                                                            : ThemeColours.text_secondary
                            text: root.session.line
                        }
                    }
                }
                MaintRow {
                    objectName: "row_fix_bugs"
                    width: page_column.width
                    title: qsTr("Something not working right?")
                    note: qsTr("Fix Bugs clears DayZ's caches. Tarnik does it by itself after a crash; run it here when DayZ misbehaves without crashing.")

                    Button {
                        objectName: "fix_bugs_button"
                        icon: "maint"
                        text: qsTr("Fix Bugs…")
                        onClicked: root.fix_bugs()
                    }
                }
                MaintRow {
                    id: check_row
                    objectName: "row_mod_check"
                    width: page_column.width
                    title: qsTr("A mod missing from Tarnik?")
                    note: qsTr("Reads every Steam library again and shows any installed mod Tarnik wasn't showing. Tarnik runs it once by itself, at the first start that finds Steam.")

                    readonly property color tone: root.mod_check.warning ? ThemeColours.warning
                                                : root.mod_check.success ? ThemeColours.success
                                                : ThemeColours.text_secondary
                    readonly property real controls_width: (check_waiting.visible ? check_waiting.width + 8 : 0)
                                                           + (try_again.visible ? try_again.width + 8 : 0)
                                                           + (check_again.visible ? check_again.width + 8 : 0)

                    Row {
                        objectName: "mod_check_status"
                        spacing: 6
                        height: Math.max(28, summary.implicitHeight)

                        Icon {
                            objectName: "mod_check_icon"
                            visible: root.mod_check.icon !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            name: root.mod_check.icon
                            size: 14
                            color: root.mod_check.accent ? WindowTheme.accent : check_row.tone
                        }
                        Text {
                            id: summary
                            objectName: "mod_check_summary"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, Math.min(implicitWidth, check_row.actions_width
                                                        - check_row.controls_width - 20))
                            text: Mc.mc_mod_check_summary()
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: check_row.tone
                        }
                    }
                    Button {
                        id: check_waiting
                        objectName: "check_waiting"
                        visible: root.mod_check.checking
                        enabled: false
                        text: qsTr("Check again")
                        disabled_note: qsTr("checking")
                    }
                    Button {
                        id: try_again
                        objectName: "try_again_button"
                        visible: root.mod_check.try_again
                        icon: "refresh"
                        text: qsTr("Try again")
                        onClicked: Mc.look_for_steam()
                    }
                    Button {
                        id: check_again
                        objectName: "check_again_button"
                        visible: root.mod_check.check_again
                        icon: "refresh"
                        text: qsTr("Check again")
                        onClicked: Mc.check_now()
                    }
                }
            }

            // C. Logs for support.
            MaintSection {
                objectName: "section_logs"
                width: page_column.width
                heading: qsTr("Logs for support")

                MaintRow {
                    id: logs_row
                    objectName: "row_logs_folder"
                    width: page_column.width
                    title: qsTr("Tarnik's log and DayZ's report")

                    ValueBox {
                        objectName: "logs_folder_box"
                        width: root.box_width(logs_row.actions_width, 36)
                        value: MaintenanceBridge.log_folder
                    }
                    MaintIconButton {
                        objectName: "open_logs_button"
                        icon: "folder"
                        tip: qsTr("Open the folder")
                        onClicked: MaintenanceBridge.open_log_folder()
                    }
                }
                MaintRow {
                    objectName: "row_copy_log"
                    width: page_column.width
                    title: qsTr("Copy the latest log")
                    note: qsTr("Copies the text, ready to paste into a Discord ticket.")

                    Button {
                        objectName: "copy_log_button"
                        icon: "copy"
                        text: qsTr("Copy latest log")
                        onClicked: MaintenanceBridge.copy_latest_log()
                    }
                }
                MaintRow {
                    objectName: "row_support_file"
                    width: page_column.width
                    title: qsTr("Save a support file")
                    note: qsTr("Tarnik's log, DayZ's newest report and crash log, in one .zip. No passwords or sign-in tokens go in it.")

                    Button {
                        objectName: "support_file_button"
                        icon: "export"
                        text: qsTr("Save support file…")
                        onClicked: MaintenanceBridge.save_support_file()
                    }
                }
                MaintRow {
                    objectName: "row_install_id"
                    width: page_column.width
                    title: qsTr("Install ID")
                    note: qsTr("Tells us which log is yours.")

                    Text {
                        objectName: "install_id_text"
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        text: MaintenanceBridge.install_id
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 13
                        color: ThemeColours.text
                    }
                    MaintIconButton {
                        objectName: "copy_install_id_button"
                        visible: MaintenanceBridge.install_id_known
                        icon: "copy"
                        tip: qsTr("Copy Install ID")
                        onClicked: MaintenanceBridge.copy_install_id()
                    }
                }
            }

            // D. Storage.
            MaintSection {
                objectName: "section_storage"
                width: page_column.width
                heading: qsTr("Storage")

                MaintRow {
                    id: files_row
                    objectName: "row_files_folder"
                    width: page_column.width
                    title: qsTr("Where Tarnik keeps your files")
                    note: qsTr("Settings, offline profiles, mod backups and logs. Change moves them all for you.")

                    ValueBox {
                        objectName: "files_folder_box"
                        width: root.box_width(files_row.actions_width, 36 + change_button.width + 8)
                        value: MaintenanceBridge.data_folder
                    }
                    MaintIconButton {
                        objectName: "open_files_button"
                        icon: "folder"
                        tip: qsTr("Open the folder")
                        onClicked: MaintenanceBridge.open_data_folder()
                    }
                    Button {
                        id: change_button
                        objectName: "change_folder_button"
                        enabled: !App.dayz_running
                        text: qsTr("Change…")
                        disabled_note: qsTr("DayZ is running")
                        onClicked: MaintenanceBridge.move_data_folder()
                    }
                }
            }
        }
    }

    MaintStatusBar {
        objectName: "maintenance_status_bar"
        y: root.height - 24
        width: root.width
    }
}

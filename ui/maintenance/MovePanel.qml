pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Move Tarnik's files?": from where to where, then the copy's progress, or
// that it stopped with nothing lost. Cancel and Close drop the chosen place;
// during the copy they stop it and the panel stays for its end. A move that
// succeeds restarts the program.
Panel {
    id: root

    readonly property moveParts parts: MaintenanceRules.move(MaintenanceBridge.move_state)
    readonly property bool can_start: root.parts.start && !App.dayz_running
                                      && !MaintenanceBridge.move_starting

    icon: "folder"
    title: root.parts.title
    subtitle: MaintenanceRules.move_subtitle(MaintenanceBridge.files_size_text)
    note: root.parts.note
    card_max_width: 520

    onClose: MaintenanceBridge.close_move_panel()
    onConfirm: if (root.can_start) MaintenanceBridge.move_files()

    component PlaceRow: Item {
        id: place
        property string label: ""
        property string value: ""
        property string below: ""

        Layout.fillWidth: true
        implicitHeight: place_column.implicitHeight + 24

        Rectangle {
            width: place.width
            height: 1
            color: ThemeColours.hover
        }
        Text {
            y: 12
            width: 80
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: place.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Column {
            id: place_column
            x: 96
            y: 12
            spacing: 2

            ValueBox {
                width: Math.max(120, Math.min(420, place.width - 96))
                value: place.value
            }
            Caption {
                visible: place.below !== ""
                text: place.below
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        PlaceRow {
            objectName: "move_from"
            label: qsTr("From")
            value: MaintenanceBridge.data_folder
        }
        PlaceRow {
            objectName: "move_to"
            label: qsTr("To")
            value: MaintenanceBridge.new_place
            below: MaintenanceRules.free_there(MaintenanceBridge.new_place_free)
        }
        PanelText {
            objectName: "move_explanation"
            visible: root.parts.explanation
            Layout.fillWidth: true
            text: qsTr("Tarnik copies everything, checks the copy, switches to the new folder and restarts, then deletes the old copy. Your mods stay where Steam keeps them.")
        }
        PanelText {
            objectName: "move_failure"
            visible: root.parts.failure
            Layout.fillWidth: true
            text: qsTr("Nothing is lost: your files are still where they were, and Tarnik still uses them.")
        }
        ColumnLayout {
            objectName: "move_progress"
            visible: root.parts.progress
            Layout.fillWidth: true
            spacing: 8

            // The copy, as the maintenance service posts it.
            TaskRow {
                id: move
                tasks: TasksBridge.tasks
                task_id: TaskKind.DataFolderMove
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Icon {
                    name: "refresh"
                    size: 14
                    color: ThemeColours.text
                }
                PanelText {
                    objectName: "move_progress_line"
                    Layout.fillWidth: true
                    color: ThemeColours.text
                    text: MaintenanceRules.moving_text(TaskRules.amount(move.task, qsTr("{} of {}")))
                }
            }
            TaskLine {
                objectName: "move_line"
                Layout.fillWidth: true
                form: TaskLine.BarOnly
                bar_width: width
                beside: TaskLine.Nothing
                task: move.task
            }
            PanelText {
                Layout.fillWidth: true
                text: qsTr("Don't switch the PC off. If the move stops, nothing is lost: the files stay where they were.")
            }
        }
    }

    footer: [
        Button {
            objectName: "move_close_button"
            text: root.parts.close_label
            badge: qsTr("Esc")
            onClicked: MaintenanceBridge.close_move_panel()
        },
        Button {
            objectName: "choose_other_button"
            visible: root.parts.choose_other
            text: qsTr("Choose another folder…")
            onClicked: MaintenanceBridge.choose_other_place()
        },
        Button {
            objectName: "move_start_button"
            visible: root.parts.start
            icon: "export"
            text: qsTr("Move and restart")
            badge: qsTr("Enter")
            primary: true
            enabled: root.can_start
            disabled_note: App.dayz_running ? qsTr("DayZ is running") : ""
            onClicked: if (root.can_start) MaintenanceBridge.move_files()
        }
    ]
}

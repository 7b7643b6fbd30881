pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Page 6: moving a setup between PCs. It says what a setup file holds and
// offers the export and the import; the panels that follow are the
// window's, by BackupBridge.panel_state. The bottom bar shows the current
// notice, or whose setup is in play, and, while a setup file is written or
// taken in, that file and its task's bar: the panel has closed by then.
FocusScope {
    id: root

    objectName: "backup_screen"
    activeFocusOnTab: true

    // The export or the import, as the backup service posts it.
    TaskRow {
        id: setup_task
        tasks: TasksBridge.tasks
        task_id: TaskKind.Backup
    }

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    PageHeader {
        id: header
        objectName: "backup_header"
        width: root.width
        text: qsTr("Backup")
        // After the title, as every page's header says its note.
        subtitle: qsTr("Move your setup to a new PC, or keep a safe copy")
    }
    Rectangle {
        y: header.height - 1
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    Flickable {
        id: body
        objectName: "backup_body"
        y: header.height
        width: root.width
        height: root.height - header.height - 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, column.width + 40)
        contentHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: Math.min(root.width - 40, 960)
            spacing: 16

            SectionHeading {
                Layout.fillWidth: true
                text: qsTr("On this PC")
            }
            Repeater {
                model: [
                    {
                        name: "export",
                        title: qsTr("Save your setup to a file"),
                        about: qsTr("Servers, groups, notes, player names, offline profiles, overlay and settings, for this Steam account. Take it to a new PC, or keep it safe."),
                        icon: "export",
                        label: qsTr("Export to file…")
                    },
                    {
                        name: "import",
                        title: qsTr("Bring a setup in"),
                        about: qsTr("From a file saved by Tarnik 3 or 4. You see what's in it before anything changes."),
                        icon: "import",
                        label: qsTr("Import from file…")
                    }
                ]
                delegate: ColumnLayout {
                    id: block
                    required property var modelData
                    objectName: "backup_block_" + modelData.name
                    Layout.fillWidth: true
                    spacing: 12

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: ThemeColours.hover
                    }
                    RowLayout {
                        Layout.bottomMargin: 12
                        spacing: 16

                        ColumnLayout {
                            Layout.preferredWidth: 280
                            Layout.alignment: Qt.AlignTop
                            spacing: 2

                            Text {
                                Layout.preferredWidth: 280
                                text: block.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.family: "Inter"
                                color: ThemeColours.text
                            }
                            Caption {
                                Layout.preferredWidth: 280
                                text: block.modelData.about
                            }
                        }
                        Button {
                            objectName: "backup_" + block.modelData.name + "_button"
                            Layout.alignment: Qt.AlignTop
                            Layout.minimumWidth: 72
                            text: block.modelData.label
                            icon: block.modelData.icon
                            onClicked: {
                                if (block.modelData.name === "export")
                                    BackupBridge.prepare_export();
                                else
                                    BackupBridge.choose_import_file();
                            }
                        }
                    }
                }
            }
            Caption {
                objectName: "backup_passwords_note"
                Layout.fillWidth: true
                text: qsTr("Server passwords go in a file only under a passphrase you choose.")
            }
        }
    }

    Rectangle {
        objectName: "backup_status_bar"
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
            width: parent.width - 32
            height: 24
            spacing: 16

            StatusWords {
                Layout.preferredHeight: 24
            }
            ToastLine {
                objectName: "backup_notice"
                Layout.preferredHeight: 24
            }
            Text {
                objectName: "backup_account_line"
                // Before Steam has named an account there is no one's setup
                // to name, and "Setup of" alone reads as a fault.
                visible: App.toast_kind === ToastKind.None && BackupBridge.account_name.length > 0
                Layout.preferredHeight: 24
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                verticalAlignment: Text.AlignVCenter
                text: BackupRules.setup_of(BackupBridge.account_name)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            RowLayout {
                objectName: "backup_task"
                visible: TaskRules.running(setup_task.task)
                Layout.preferredHeight: 24
                Layout.minimumWidth: 0
                spacing: 8

                Text {
                    objectName: "backup_task_file"
                    Layout.preferredHeight: 24
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    Layout.minimumWidth: 0
                    verticalAlignment: Text.AlignVCenter
                    text: setup_task.task.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
                TaskLine {
                    objectName: "backup_task_line"
                    Layout.alignment: Qt.AlignVCenter
                    form: TaskLine.BarOnly
                    bar_width: 120
                    beside: TaskLine.Nothing
                    task: setup_task.task
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "backup_version"
                Layout.preferredHeight: 24
                Layout.minimumWidth: Math.ceil(implicitWidth)
                verticalAlignment: Text.AlignVCenter
                text: App.version
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }
}

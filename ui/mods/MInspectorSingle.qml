pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The one selected mod: its header with the block its state calls for, and
// below it, scrolling, its facts, actions, users and previous version. Every
// action leaves as one ModsBridge.act_on_selection; "Servers using it" only
// scrolls to the users.
Item {
    id: root

    property real side: 16
    property bool closable: false

    readonly property modRow row: ModsBridge.selected_mod
    readonly property modDetails details: ModsBridge.selection_details
    readonly property modSingleView v: ModInspectorRules.single(row, details)
    readonly property real block_width: width - 2 * side

    signal close_requested

    // Brings the users block to the top of the scrolling area, as far as the
    // content reaches.
    function show_users() {
        scroll.contentY = Math.min(users.y, Math.max(0, scroll.contentHeight - scroll.height));
    }

    Column {
        id: header
        objectName: "minspector_header"
        x: root.side
        width: root.block_width
        topPadding: 12
        bottomPadding: 12
        spacing: 8

        Item {
            width: header.width
            height: 20

            StatePill {
                id: pill
                objectName: "minspector_pill"
                anchors.verticalCenter: parent.verticalCenter
                state: root.row.state
            }
            Text {
                objectName: "minspector_check_line"
                anchors.left: pill.right
                anchors.leftMargin: 6
                anchors.right: close.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: root.v.check_line
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                color: root.details.stale ? ThemeColours.warning : ThemeColours.text_muted
            }
            BoundLoader {
                id: close
                objectName: "minspector_close"
                active: root.closable
                visible: active
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: active ? 16 : 0
                sourceComponent: MCloseControl {
                    onClicked: root.close_requested()
                }
            }
        }

        Text {
            objectName: "minspector_name"
            width: header.width
            wrapMode: Text.Wrap
            text: root.row.title
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: ThemeColours.text
        }

        Item {
            width: header.width
            height: 16

            Text {
                id: workshop_word
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("MInspector", "Workshop") + " "
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                id: workshop_id
                objectName: "minspector_workshop_id"
                anchors.left: workshop_word.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.row.workshop_id
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            BoundLoader {
                objectName: "minspector_collection"
                active: root.row.collection.length > 0
                visible: active
                anchors.left: workshop_id.right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Text {
                    text: " · " + root.row.collection
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }
        }

        BoundLoader {
            objectName: "minspector_mismatch"
            active: root.v.mismatch
            visible: active
            width: header.width
            sourceComponent: Rectangle {
                implicitHeight: notice.implicitHeight + 16
                color: "transparent"
                radius: 8
                border.width: 1
                border.color: WindowTheme.light ? "#CC3645" : "#DB5C5C"

                Row {
                    id: notice
                    x: 12
                    y: 8
                    width: parent.width - 24
                    spacing: 6

                    Icon {
                        id: warn
                        name: "warn"
                        color: ThemeColours.danger
                    }
                    Column {
                        width: notice.width - warn.width - 6
                        spacing: 2

                        Text {
                            objectName: "minspector_mismatch_title"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: root.v.mismatch_title
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: ThemeColours.danger
                        }
                        Text {
                            objectName: "minspector_mismatch_body"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: root.v.mismatch_body
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_secondary
                        }
                    }
                }
            }
        }

        BoundLoader {
            objectName: "minspector_fetch"
            active: root.v.fetch_button
            visible: active
            width: header.width
            sourceComponent: ModActionButton {
                icon: "upd"
                label: root.v.fetch_label
                detail: root.v.fetch_detail
                onClicked: ModsBridge.act_on_selection(ModAction.Download)
            }
        }

        BoundLoader {
            objectName: "minspector_progress"
            active: root.v.downloading
            visible: active
            width: header.width
            sourceComponent: Column {
                spacing: 6

                Item {
                    width: parent.width
                    height: 16

                    Text {
                        objectName: "minspector_progress_text"
                        anchors.left: parent.left
                        anchors.right: percent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.v.progress_text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                    Text {
                        id: percent
                        objectName: "minspector_percent"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.v.percent_text
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                }
                TaskLine {
                    objectName: "minspector_bar"
                    width: parent.width
                    form: TaskLine.BarOnly
                    bar_width: width
                    bar_height: 6
                    beside: TaskLine.Nothing
                    task: TaskRules.working(TaskKind.ModDownload, root.v.bar_percent)
                }
            }
        }

        BoundLoader {
            objectName: "minspector_cancel"
            active: root.v.downloading
            visible: active
            width: header.width
            sourceComponent: ModActionButton {
                icon: "close"
                label: qsTranslate("MInspector", "Cancel this download")
                quiet: true
                onClicked: ModsBridge.act_on_selection(ModAction.CancelDownload)
            }
        }
    }

    Rectangle {
        id: header_line
        y: header.height
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    Flickable {
        id: scroll
        objectName: "minspector_scroll"
        y: header_line.y + 1
        width: root.width
        height: Math.max(0, root.height - y)
        clip: true
        contentWidth: width
        contentHeight: lower.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        Column {
            id: lower
            width: scroll.width
            bottomPadding: 12

            Column {
                x: 16
                width: lower.width - 32
                topPadding: 12
                bottomPadding: 12
                spacing: 6

                MFact {
                    objectName: "fact_installed"
                    width: parent.width
                    label: qsTranslate("MInspector", "Installed version")
                    value: root.v.installed_value
                    muted: root.v.installed_muted
                }
                MFact {
                    objectName: "fact_workshop"
                    width: parent.width
                    label: qsTranslate("MInspector", "Workshop version")
                    value: root.v.workshop_value
                    muted: root.v.workshop_muted
                }
                MFact {
                    objectName: "fact_size"
                    width: parent.width
                    label: qsTranslate("MInspector", "Size")
                    value: root.row.size_text
                    mono: true
                    note: root.v.size_note
                }
                MFact {
                    objectName: "fact_last_used"
                    width: parent.width
                    label: qsTranslate("MInspector", "Last used")
                    value: root.v.last_used_value
                }
            }

            Rectangle {
                width: lower.width
                height: 1
                color: ThemeColours.hover
            }

            Column {
                id: actions
                x: 8
                width: lower.width - 16
                topPadding: 6
                bottomPadding: 6
                spacing: 2

                Grid {
                    columns: 2
                    columnSpacing: 4
                    rowSpacing: 2

                    // Three lines of two: Refresh, Validate / Servers using
                    // it, Open in Workshop / Open folder, Uninstall.
                    Repeater {
                        model: [ModAction.Refresh, ModAction.Validate, ModAction.ServersUsingIt,
                            ModAction.OpenInWorkshop, ModAction.OpenFolder, ModAction.Uninstall]

                        ModActionRow {
                            id: action
                            required property int modelData
                            objectName: "action_" + action.modelData
                            width: (actions.width - 4) / 2
                            icon: MW.mw_action_icon(action.modelData)
                            label: MW.mw_action_label(action.modelData, root.row.state)
                            hint: MW.mw_action_hint(action.modelData)
                            reason: MW.mw_row_action_result(action.modelData, root.row)
                            shortcut: action.modelData === ModAction.Uninstall
                                      ? qsTranslate("MInspector", "Del") : ""
                            danger: action.modelData === ModAction.Uninstall
                            onClicked: {
                                if (action.modelData === ModAction.ServersUsingIt)
                                    root.show_users();
                                else
                                    ModsBridge.act_on_selection(action.modelData);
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

            Column {
                id: users
                objectName: "minspector_users"
                x: 16
                width: lower.width - 32
                topPadding: 12
                bottomPadding: 12
                spacing: 6

                Text {
                    objectName: "minspector_used_by"
                    width: users.width
                    wrapMode: Text.Wrap
                    text: root.v.used_by
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColours.text_secondary
                }
                BoundLoader {
                    objectName: "minspector_nobody"
                    active: root.v.nobody_note
                    visible: active
                    width: users.width
                    sourceComponent: Text {
                        wrapMode: Text.Wrap
                        text: qsTranslate("MInspector", "No saved server or offline profile needs it.")
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        color: ThemeColours.text_secondary
                    }
                }
                Repeater {
                    objectName: "minspector_user_lines"
                    model: ModsBridge.detail_servers

                    Item {
                        id: user
                        required property string name
                        required property int status
                        required property int mark
                        objectName: "minspector_user"
                        width: users.width
                        height: 20

                        Text {
                            objectName: "user_name"
                            anchors.left: parent.left
                            anchors.right: tag.left
                            anchors.rightMargin: tag.active ? 6 : 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: user.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text
                        }
                        BoundLoader {
                            id: tag
                            objectName: "user_kind"
                            active: user.status !== ServerKind.None
                            visible: active
                            anchors.right: files.left
                            anchors.rightMargin: files.text.length > 0 ? 6 : 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: active ? implicitWidth : 0
                            sourceComponent: ServerKindTag {
                                kind: user.status
                            }
                        }
                        Text {
                            id: files
                            objectName: "user_files"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: ModInspectorRules.files_note(user.mark)
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: user.mark === FilesMark.Differ ? ThemeColours.danger : ThemeColours.text_muted
                        }
                    }
                }
                BoundLoader {
                    objectName: "minspector_more"
                    active: root.v.more_line.length > 0
                    visible: active
                    width: users.width
                    sourceComponent: Text {
                        text: root.v.more_line
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }
            }

            BoundLoader {
                objectName: "minspector_previous"
                active: root.v.previous_shown
                visible: active
                x: 16
                width: lower.width - 32
                sourceComponent: Column {
                    spacing: 6

                    Text {
                        text: qsTranslate("MInspector", "Previous version")
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: ThemeColours.text_secondary
                    }
                    BoundLoader {
                        objectName: "minspector_none_kept"
                        active: !root.v.previous_kept
                        visible: active
                        width: parent.width
                        sourceComponent: Text {
                            text: qsTranslate("MInspector", "None kept")
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text_secondary
                        }
                    }
                    BoundLoader {
                        objectName: "minspector_kept"
                        active: root.v.previous_kept
                        visible: active
                        width: parent.width
                        height: 18
                        sourceComponent: Item {
                            Text {
                                id: kept_date
                                objectName: "kept_date"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.v.previous_date
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 13
                                color: ThemeColours.text_secondary
                            }
                            Text {
                                id: kept_size
                                objectName: "kept_size"
                                anchors.left: kept_date.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.v.previous_size
                                textFormat: Text.PlainText
                                font.family: "JetBrains Mono"
                                font.pixelSize: 13
                                color: ThemeColours.text_secondary
                            }
                            Text {
                                objectName: "kept_match"
                                anchors.left: kept_size.right
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.v.previous_match
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: "Inter"
                                font.pixelSize: 13
                                color: ThemeColours.success
                            }
                        }
                    }
                }
            }
        }
    }
}

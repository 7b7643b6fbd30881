pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// Several selected mods: how many, how many are out of date, missing and
// unused and their size on disk, the bulk Update or Download, Validate and
// Uninstall for all of them, and the mods in the order they were selected.
Item {
    id: root

    property real side: 16
    property bool closable: false

    readonly property modSummary summary: ModsBridge.selection_summary
    readonly property modSeveralView v: ModInspectorRules.several(summary, ModsBridge.selected_count)

    signal close_requested

    Column {
        id: header
        objectName: "minspector_several_header"
        x: root.side
        width: root.width - 2 * root.side
        topPadding: root.side
        bottomPadding: root.side
        spacing: 8

        BoundLoader {
            objectName: "minspector_several_close"
            active: root.closable
            visible: active
            width: header.width
            height: 18
            sourceComponent: Item {
                MCloseControl {
                    anchors.right: parent.right
                    onClicked: root.close_requested()
                }
            }
        }
        Text {
            objectName: "minspector_several_heading"
            width: header.width
            text: root.v.heading
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: ThemeColours.text
        }
        Row {
            objectName: "minspector_counts"
            width: header.width

            Text {
                objectName: "minspector_counts_text"
                text: root.v.counts
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                objectName: "minspector_on_disk_size"
                text: root.summary.installed_size
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                text: root.v.on_disk
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
        BoundLoader {
            objectName: "minspector_bulk"
            active: root.v.bulk_button
            visible: active
            width: header.width
            sourceComponent: ModActionButton {
                icon: "upd"
                label: root.v.bulk_label
                detail: root.summary.download_size
                onClicked: ModsBridge.act_on_selection(ModAction.Download)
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
        objectName: "minspector_several_scroll"
        y: header_line.y + 1
        width: root.width
        height: Math.max(0, root.height - y)
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        Column {
            id: body
            width: scroll.width
            topPadding: 8
            bottomPadding: 12

            Row {
                x: 8
                width: body.width - 16
                height: 30
                spacing: 1

                ModActionRow {
                    objectName: "several_validate"
                    width: (parent.width - 1) / 2
                    icon: "validate"
                    label: root.v.validate_label
                    hint: MW.mw_action_hint(ModAction.Validate)
                    onClicked: ModsBridge.act_on_selection(ModAction.Validate)
                }
                ModActionRow {
                    objectName: "several_uninstall"
                    width: (parent.width - 1) / 2
                    icon: "trash"
                    label: root.v.uninstall_label
                    shortcut: qsTranslate("MInspector", "Del")
                    danger: true
                    onClicked: ModsBridge.act_on_selection(ModAction.Uninstall)
                }
            }

            Item {
                width: body.width
                height: 8
            }
            Rectangle {
                width: body.width
                height: 1
                color: ThemeColours.hover
            }

            Column {
                id: selected
                x: 16
                width: body.width - 32
                topPadding: 8
                spacing: 6

                Text {
                    text: qsTranslate("MInspector", "Selected")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColours.text_secondary
                }
                Repeater {
                    model: ModsBridge.summary_rows

                    Item {
                        id: line
                        required property modRow record
                        objectName: "minspector_selected_line"
                        width: selected.width
                        height: 20

                        StatePill {
                            id: line_pill
                            anchors.verticalCenter: parent.verticalCenter
                            state: line.record.state
                        }
                        Text {
                            objectName: "selected_name"
                            anchors.left: line_pill.right
                            anchors.leftMargin: 8
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.record.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text
                        }
                    }
                }
                Text {
                    width: selected.width
                    wrapMode: Text.WordWrap
                    text: qsTranslate("MInspector", "Ctrl or Shift adds to the selection; Ctrl+A selects every mod shown. Esc clears it.")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }
        }
    }
}

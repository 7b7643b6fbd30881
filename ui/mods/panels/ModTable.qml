pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The small table of mods the Mods panels share: a head row, one row per
// panel line (26 px each, whatever the line says) and, when the lines leave
// mods out, a closing line that counts them. What the middle cell shows
// follows what the line names. It keeps no state and handles no input.
Rectangle {
    id: root

    property string name_head: ""
    property string detail_head: ""
    property string size_head: ""
    property RecordModel rows: null
    // A first column with each row's place, counted from 1.
    property bool numbered: false
    property int more_count: 0
    property string more_text: ""

    readonly property real head_height: 24
    readonly property real row_height: 26
    readonly property real cell_padding: 8
    readonly property real cell_spacing: 12
    readonly property real number_width: 32
    readonly property real size_width: 76
    // The middle column: as wide as its head, and room for the usual words
    // beside it; a longer text is cut short.
    readonly property real detail_width: Math.min(Math.max(detail_head_text.implicitWidth, 120),
                                                  Math.max(0, width * 0.4))
    readonly property color border_colour: ThemeColours.hover

    implicitHeight: 2 + head_height + (rows ? rows.count : 0) * row_height
                    + (more_count > 0 ? row_height : 0)
    Layout.preferredHeight: implicitHeight
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight

    color: "transparent"
    radius: 4
    border.width: 1
    border.color: border_colour

    Column {
        x: 1
        y: 1
        width: root.width - 2

        // The head row.
        RowLayout {
            objectName: "mod_table_head"
            width: parent.width
            height: root.head_height
            spacing: root.cell_spacing

            Text {
                objectName: "mod_table_number_head"
                visible: root.numbered
                Layout.leftMargin: root.cell_padding
                Layout.preferredWidth: root.number_width - root.cell_padding
                text: "#"
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: ThemeColours.text_secondary
            }
            Text {
                objectName: "mod_table_name_head"
                Layout.fillWidth: true
                Layout.leftMargin: root.numbered ? 0 : root.cell_padding
                text: root.name_head
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: ThemeColours.text_secondary
            }
            Text {
                id: detail_head_text
                objectName: "mod_table_detail_head"
                Layout.preferredWidth: root.detail_width
                text: root.detail_head
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: ThemeColours.text_secondary
            }
            Text {
                objectName: "mod_table_size_head"
                Layout.preferredWidth: root.size_width
                Layout.rightMargin: root.cell_padding
                horizontalAlignment: Text.AlignRight
                text: root.size_head
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: ThemeColours.text_secondary
            }
        }

        Repeater {
            model: root.rows

            delegate: Item {
                id: row
                required property int index
                required property modPanelRow record

                objectName: "mod_table_row_" + index
                width: parent.width
                height: root.row_height

                Rectangle {
                    width: parent.width
                    height: 1
                    color: root.border_colour
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.topMargin: 1
                    spacing: root.cell_spacing

                    Text {
                        objectName: "mod_table_number"
                        visible: root.numbered
                        Layout.leftMargin: root.cell_padding
                        Layout.preferredWidth: root.number_width - root.cell_padding
                        text: String(row.index + 1)
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                    Text {
                        objectName: "mod_table_name"
                        Layout.fillWidth: true
                        Layout.leftMargin: root.numbered ? 0 : root.cell_padding
                        text: row.record.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text
                    }
                    Text {
                        objectName: "mod_table_detail"
                        Layout.preferredWidth: root.detail_width
                        text: ModsPanelRules.mod_table_detail(row.record.line, row.record.state, row.record.days,
                                                             row.record.servers, row.record.profiles,
                                                             row.record.detail)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                    Text {
                        objectName: "mod_table_size"
                        Layout.preferredWidth: root.size_width
                        Layout.rightMargin: root.cell_padding
                        horizontalAlignment: Text.AlignRight
                        text: row.record.size_text
                        textFormat: Text.PlainText
                        elide: Text.ElideLeft
                        font.family: "JetBrains Mono"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                }
            }
        }

        BoundLoader {
            objectName: "mod_table_more"
            width: parent.width
            height: active ? root.row_height : 0
            active: root.more_count > 0
            sourceComponent: Item {
                Rectangle {
                    width: parent.width
                    height: 1
                    color: root.border_colour
                }
                Text {
                    objectName: "mod_table_more_text"
                    x: root.cell_padding
                    y: 1
                    width: parent.width - 2 * root.cell_padding
                    height: parent.height - 1
                    verticalAlignment: Text.AlignVCenter
                    text: root.more_text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }
        }
    }
}

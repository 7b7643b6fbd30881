pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One block of an open topic: a heading, a paragraph, a numbered or a
// bullet item with its marker, and under it its links, each opening the
// topic it names.
Column {
    id: root

    property helpBlock block

    readonly property bool heading: block.kind === HelpBlockKind.Heading
    readonly property string marker: block.kind === HelpBlockKind.Numbered ? block.number + "."
                                   : block.kind === HelpBlockKind.Bullet ? "•" : ""

    objectName: "block_row_" + block.index
    topPadding: heading ? 16 : 0
    spacing: 4

    Row {
        spacing: 8

        Text {
            id: marker_text
            objectName: "block_marker"
            visible: root.marker !== ""
            text: root.marker
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        Text {
            objectName: "block_text"
            width: Math.max(0, Math.min(720, root.width - (root.marker !== "" ? marker_text.implicitWidth + 8 : 0)))
            text: root.block.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: root.heading ? 16 : 13
            font.weight: root.heading ? Font.Bold : Font.Normal
            color: root.heading ? ThemeColours.text : ThemeColours.text_secondary
        }
    }
    Row {
        objectName: "block_links"
        visible: root.block.link_count > 0
        spacing: 12

        Repeater {
            model: HelpBridge.block_links(root.block.index)
            TextLink {
                required property string modelData
                required property int index
                objectName: "block_link_" + index
                text: "→ " + modelData
                font.pixelSize: 13
                onClicked: HelpBridge.follow_link(root.block.index, index)
            }
        }
    }
}

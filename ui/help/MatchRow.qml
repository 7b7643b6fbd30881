pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One match of the Help search: its section and topic, and the words
// around the match with the match itself highlighted; a click opens the
// topic.
Rectangle {
    id: root

    property helpMatch hit

    objectName: "match_row_" + hit.index
    implicitHeight: lines.implicitHeight + 24
    radius: 8
    border.width: 1
    border.color: ThemeColours.hover
    color: area.containsMouse ? ThemeColours.hover : ThemeColours.surface_header

    component LineText: Text {
        textFormat: Text.PlainText
        font.family: "Inter"
        maximumLineCount: 1
    }

    Column {
        id: lines
        x: 12
        y: 12
        width: Math.max(0, root.width - 24)
        spacing: 2

        Row {
            spacing: 4
            width: lines.width
            clip: true

            LineText {
                objectName: "match_heading"
                text: root.hit.heading
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: ThemeColours.text
            }
            LineText {
                objectName: "match_title"
                text: "· " + root.hit.title
                font.pixelSize: 13
                color: ThemeColours.text_muted
            }
        }
        RowLayout {
            width: lines.width
            spacing: 0

            // Each excerpt is bounded by its width rounded up: the layout
            // rounds a bound down, which cut an excerpt that fitted by a
            // fraction of a pixel and left the letters it dropped as a gap
            // beside the match.
            LineText {
                objectName: "match_before"
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                // Cut from the front: the words next to the match are the
                // ones that say what it is about ("…keeps the mods of"). They
                // keep to the match, so a cut leaves its room at the line's
                // start.
                elide: Text.ElideLeft
                horizontalAlignment: Text.AlignRight
                // The excerpts are laid out again at each keystroke: without
                // the shaper's extras (kerning pairs, ligatures) that takes a
                // third of the time, and a script that needs shaping still
                // gets it. Only the excerpts: the short texts cost little to
                // shape, and the face without the extras is a face of its
                // own, its glyphs drawn afresh at the first search.
                font.preferShaping: false
                text: root.hit.before
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Rectangle {
                Layout.minimumWidth: hit_text.implicitWidth + 2
                Layout.preferredWidth: hit_text.implicitWidth + 2
                Layout.preferredHeight: hit_text.implicitHeight
                radius: 2
                color: WindowTheme.highlight

                LineText {
                    id: hit_text
                    objectName: "match_text"
                    anchors.centerIn: parent
                    text: root.hit.match
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColours.text
                }
            }
            LineText {
                objectName: "match_after"
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                font.preferShaping: false
                text: root.hit.after
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: HelpBridge.open_topic(root.hit.topic)
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One overlay on the preview stage, placed by its anchor and offsets and
// drawn in the current look (the warning colour while a test flash runs).
// A click selects it; a drag past the desktop's drag distance sends the
// pointer's movement when the button is released, and the box moves when
// the service has applied it.
Rectangle {
    id: root

    required property int index
    required property string preview
    required property int anchor
    required property int x_offset
    required property int y_offset
    property real stage_width: 0
    property real stage_height: 0

    // Kept within the stage, which is far narrower than the game's screen.
    readonly property rect place: OverlayRules.box_on_stage(root.anchor, root.x_offset,
                                                             root.y_offset, root.stage_width,
                                                             root.stage_height,
                                                             label.implicitWidth + 16,
                                                             label.implicitHeight + 8)
    readonly property bool selected: root.index === OverlayBridge.selected_overlay

    x: place.x
    y: place.y
    width: place.width
    height: place.height
    radius: 2
    color: OverlayBridge.flashing ? Qt.rgba(OverlayBridge.warn_colour.r, OverlayBridge.warn_colour.g,
                                            OverlayBridge.warn_colour.b, 0.85)
                                  : Qt.rgba(OverlayBridge.background_colour.r,
                                            OverlayBridge.background_colour.g,
                                            OverlayBridge.background_colour.b,
                                            OverlayBridge.background_opacity / 100)

    // One text a line, each cut with an ellipsis where it is wider than the
    // stage leaves it: a text item elides only a text of one line. A line
    // typed or taken away adds or drops one; a keystroke within a line
    // makes none.
    readonly property list<string> lines: root.preview.split("\n")
    readonly property real line_room: Math.max(0, root.stage_width - 16)

    Column {
        id: label
        objectName: "preview_box_text"
        x: 8
        y: 4

        Repeater {
            model: root.lines.length

            Text {
                id: line
                required property int index

                objectName: "preview_box_line"
                width: Math.min(implicitWidth, root.line_room)
                // Only as much of a long line as can show is laid out: it is
                // laid out again at every keystroke into the overlay's text.
                text: TextLayouts.within(root.lines[index] ?? "", line.font, root.line_room)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: Math.max(1, OverlayBridge.text_size)
                font.weight: Font.Medium
                color: Qt.rgba(OverlayBridge.text_colour.r, OverlayBridge.text_colour.g,
                               OverlayBridge.text_colour.b, OverlayBridge.text_opacity / 100)
            }
        }
    }

    Rectangle {
        objectName: "preview_box_mark"
        visible: root.selected
        anchors.fill: parent
        anchors.margins: -1.5
        radius: 2
        color: "transparent"
        border.width: 1.5
        border.color: WindowTheme.accent_fill
    }

    MouseArea {
        id: area

        property point pressed_at: Qt.point(0, 0)
        property bool dragging: false

        anchors.fill: parent
        cursorShape: Qt.SizeAllCursor
        onPressed: (mouse) => {
            pressed_at = mapToItem(null, mouse.x, mouse.y);
            dragging = false;
        }
        onPositionChanged: (mouse) => {
            const at = mapToItem(null, mouse.x, mouse.y);
            if (Math.abs(at.x - pressed_at.x) >= Qt.styleHints.startDragDistance
                    || Math.abs(at.y - pressed_at.y) >= Qt.styleHints.startDragDistance)
                dragging = true;
        }
        onReleased: (mouse) => {
            const at = mapToItem(null, mouse.x, mouse.y);
            if (dragging)
                OverlayBridge.drag_overlay(root.index, OverlayRules.drag_int(at.x - pressed_at.x),
                                           OverlayRules.drag_int(at.y - pressed_at.y));
            else
                OverlayBridge.select_overlay(root.index);
            dragging = false;
        }
    }
}

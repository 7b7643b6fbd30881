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

    readonly property point place: OverlayRules.box_place(root.anchor, root.x_offset,
                                                           root.y_offset, root.stage_width,
                                                           root.stage_height, width, height)
    readonly property bool selected: root.index === OverlayBridge.selected_overlay

    x: place.x
    y: place.y
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 2
    color: OverlayBridge.flashing ? Qt.rgba(OverlayBridge.warn_colour.r, OverlayBridge.warn_colour.g,
                                            OverlayBridge.warn_colour.b, 0.85)
                                  : Qt.rgba(OverlayBridge.background_colour.r,
                                            OverlayBridge.background_colour.g,
                                            OverlayBridge.background_colour.b,
                                            OverlayBridge.background_opacity / 100)

    Text {
        id: label
        objectName: "preview_box_text"
        x: 8
        y: 4
        text: root.preview
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: Math.max(1, OverlayBridge.text_size)
        font.weight: Font.Medium
        color: Qt.rgba(OverlayBridge.text_colour.r, OverlayBridge.text_colour.g,
                       OverlayBridge.text_colour.b, OverlayBridge.text_opacity / 100)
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

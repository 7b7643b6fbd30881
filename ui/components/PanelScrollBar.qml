pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A panel body's scroll bar along one edge of `view`: a thin thumb that grows
// while the pointer is over it or drags it, with a 16 px arrow button at each
// end that moves the view 10 px. It exists only while the view's content
// doesn't fit in that direction. The wheel over it moves the view in its own
// direction and passes on a wheel that has no movement in that direction.
Item {
    id: root

    property Flickable view: null
    property bool vertical: true

    readonly property real range: !view ? 0
                                  : vertical ? Math.max(0, view.contentHeight - view.height)
                                  : Math.max(0, view.contentWidth - view.width)
    readonly property real offset: !view ? 0 : vertical ? view.contentY : view.contentX
    readonly property bool needed: range > 0
    readonly property bool active: hover.containsMouse || thumb_area.pressed
    readonly property real track: vertical ? height : width
    readonly property real shown_fraction: !view ? 1
                                           : vertical ? view.height / Math.max(1, view.contentHeight)
                                           : view.width / Math.max(1, view.contentWidth)
    readonly property real thumb_length: Math.min(Math.max(0, track - 32),
                                                  Math.max(20, (track - 32) * shown_fraction))
    readonly property real free_track: Math.max(0, track - 32 - thumb_length)
    readonly property real thumb_position: 16 + (range > 0 ? offset / range * free_track : 0)

    property real thickness: active ? 6 : 2
    Behavior on thickness {
        NumberAnimation {
            duration: 150
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    function move_to(value) {
        if (!view)
            return;
        const clamped = Math.max(0, Math.min(range, value));
        if (vertical)
            view.contentY = clamped;
        else
            view.contentX = clamped;
    }

    function move_by(delta) {
        move_to(offset + delta);
    }

    visible: needed
    width: vertical ? 16 : 0
    height: vertical ? 0 : 16

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const delta = root.vertical ? wheel.angleDelta.y : wheel.angleDelta.x;
            if (delta === 0) {
                wheel.accepted = false;
                return;
            }
            // One notch of 120 moves three lines of about 16 px.
            root.move_by(-delta / 120 * 48);
        }
    }

    Rectangle {
        objectName: "scroll_thumb"
        x: root.vertical ? parent.width - root.thickness - 2 : root.thumb_position
        y: root.vertical ? root.thumb_position : parent.height - root.thickness - 2
        width: root.vertical ? root.thickness : root.thumb_length
        height: root.vertical ? root.thumb_length : root.thickness
        radius: root.thickness / 2
        color: ThemeColours.text_muted
        opacity: root.active ? 0.7 : 0.45
    }

    MouseArea {
        id: thumb_area
        objectName: "scroll_thumb_area"
        x: root.vertical ? 0 : root.thumb_position
        y: root.vertical ? root.thumb_position : 0
        width: root.vertical ? parent.width : root.thumb_length
        height: root.vertical ? root.thumb_length : parent.height
        acceptedButtons: Qt.LeftButton

        property real press_pointer: 0
        property real press_offset: 0

        function pointer(mouse) {
            const p = mapToItem(root, mouse.x, mouse.y);
            return root.vertical ? p.y : p.x;
        }

        onPressed: mouse => {
            press_pointer = pointer(mouse);
            press_offset = root.offset;
        }
        onPositionChanged: mouse => {
            if (pressed && root.free_track > 0)
                root.move_to(press_offset + (pointer(mouse) - press_pointer) / root.free_track * root.range);
        }
    }

    ScrollArrow {
        objectName: "scroll_back"
        direction: -1
        x: 0
        y: 0
    }

    ScrollArrow {
        objectName: "scroll_forward"
        direction: 1
        x: root.vertical ? 0 : root.width - 16
        y: root.vertical ? root.height - 16 : 0
    }

    component ScrollArrow: Item {
        id: arrow

        property int direction: 1

        width: 16
        height: 16
        opacity: root.active ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        // Made the first time the arrows show (they are hidden until the
        // pointer is on the bar), and kept so that they can fade out: every
        // panel has four, and an icon is a shape drawn into a layer.
        BoundLoader {
            anchors.centerIn: parent
            active: root.active
            keep: true
            sourceComponent: Icon {
                name: "chev"
                size: 12
                color: ThemeColours.text_muted
                rotation: root.vertical ? (arrow.direction < 0 ? 180 : 0) : (arrow.direction < 0 ? 90 : -90)
            }
        }

        // Takes no hover, so the bar stays hovered (and the arrows shown)
        // while the pointer is on an arrow.
        ClickArea {
            anchors.fill: parent
            hoverEnabled: false
            onClicked: root.move_by(arrow.direction * 10)
        }
    }
}

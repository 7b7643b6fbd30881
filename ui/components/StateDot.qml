pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tarnik

// The 8 x 8 px mark of how a server last answered (a QueryState): a filled
// dot while it answers or doesn't, an amber diamond for an unreadable reply
// and a dashed grey ring while it is being checked; any other state draws
// nothing.
Item {
    id: root

    // Shadows Item's own `state` (the name of a States entry), which this
    // component does not use.
    property int state: QueryState.Checking

    readonly property color dot_color: root.state === QueryState.Online
                                       ? (WindowTheme.light ? "#1F7536" : "#5FAD65")
                                       : root.state === QueryState.NotResponding
                                       ? (WindowTheme.light ? "#BC2F3E" : "#FF7B72")
                                       : root.state === QueryState.UnreadableReply
                                       ? (WindowTheme.light ? "#8F5A00" : "#F2C55C")
                                       : (WindowTheme.light ? "#494B57" : "#B4B8BF")

    implicitWidth: 8
    implicitHeight: 8

    // The dot is the usual mark, so it is made with the item and only shown
    // or hidden; the rarer shapes are made while their state lasts.
    Rectangle {
        objectName: "state_dot"
        visible: root.state === QueryState.Online || root.state === QueryState.NotResponding
        width: 8
        height: 8
        radius: 4
        color: root.dot_color
    }

    BoundLoader {
        objectName: "state_diamond"
        active: root.state === QueryState.UnreadableReply
        sourceComponent: Shape {
            width: 8
            height: 8
            antialiasing: true
            ShapePath {
                fillColor: root.dot_color
                strokeWidth: -1
                strokeColor: "transparent"
                startX: 4
                startY: 0.4
                PathLine { x: 7.6; y: 4 }
                PathLine { x: 4; y: 7.6 }
                PathLine { x: 0.4; y: 4 }
                PathLine { x: 4; y: 0.4 }
            }
        }
    }

    // Eight arcs of 22.5° with gaps of 22.5°, clockwise from the rightmost
    // point of the ring.
    BoundLoader {
        objectName: "state_ring"
        active: root.state === QueryState.Checking
        sourceComponent: Shape {
            width: 8
            height: 8
            antialiasing: true
            ShapePath {
                fillColor: "transparent"
                strokeColor: root.dot_color
                strokeWidth: 1.5
                capStyle: ShapePath.FlatCap
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 0; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 45; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 90; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 135; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 180; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 225; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 270; sweepAngle: 22.5 }
                PathAngleArc { centerX: 4; centerY: 4; radiusX: 3.25; radiusY: 3.25; startAngle: 315; sweepAngle: 22.5 }
            }
        }
    }
}

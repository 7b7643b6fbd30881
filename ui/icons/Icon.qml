pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tarnik

// One pictogram of the icon set by name: outlined in `color`, or filled for
// "play", "grip" and "dot". An unknown name draws nothing but keeps its size.
Shape {
    id: root

    property string name: ""
    property color color: WindowTheme.light ? "#000000" : "#DFE1E5"
    property real size: 16
    // Stroke width in grid units at a size of 24.
    property real weight: 1.7

    readonly property bool filled: IconSet.icon_is_filled(name)
    readonly property real stroke_width: filled ? 0 : weight * size / 24

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    antialiasing: true
    // The software renderer paints a shape that lies wholly outside a parent
    // that clips (a scrolled-out row of a panel's body) anyway; drawn into a
    // layer, the shape is an image the renderer clips as any other.
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software

    ShapePath {
        scale: Qt.size(root.size / 24, root.size / 24)
        fillColor: root.filled ? root.color : "transparent"
        strokeColor: root.filled ? "transparent" : root.color
        strokeWidth: root.filled ? -1 : root.stroke_width
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin

        PathSvg {
            path: IconSet.icon_svg_path(root.name)
        }
    }
}

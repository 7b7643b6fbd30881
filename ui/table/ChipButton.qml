pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The small rounded button of the toolbars and filter chips: an optional
// leading icon, label and trailing icon in one row. `on` (the condition it
// stands for is set) and `active` (its menu is open) give it the selection
// fill. Its user supplies every text and places it 28 px high.
Rectangle {
    id: root

    property string icon: ""
    property string label: ""
    property string trailing_icon: ""
    property bool on: false
    property bool active: false
    property bool outlined: false
    property bool tight: false
    property string tip: ""

    signal clicked

    readonly property bool lit: on || active
    readonly property real side_padding: tight && label === "" ? 7 : 10

    // The present items, the 6 px between them and both paddings.
    readonly property real content_width: {
        const widths = [];
        if (icon !== "")
            widths.push(16);
        if (label !== "")
            widths.push(label_metrics.advanceWidth);
        if (trailing_icon !== "")
            widths.push(trailing_icon === "close" ? 12 : 11);
        return widths.reduce((sum, w) => sum + w, 0) + 6 * Math.max(0, widths.length - 1);
    }

    implicitWidth: content_width + 2 * side_padding
    implicitHeight: 28
    width: implicitWidth
    height: 28
    radius: 4
    color: lit ? WindowTheme.highlight : area.containsMouse ? ThemeColours.hover : "transparent"
    border.width: outlined && !lit ? 1 : 0
    border.color: ThemeColours.border

    // A Tab stop that Space presses, as a button is.
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }
    FocusRing {}

    TextMetrics {
        id: label_metrics
        font.family: "Inter"
        font.pixelSize: 13
        font.weight: Font.Normal
        text: root.label
    }

    Row {
        id: content
        objectName: "chip_content"
        x: root.side_padding
        height: 28
        spacing: 6

        BoundLoader {
            objectName: "chip_icon"
            active: root.icon !== ""
            visible: active
            y: (28 - 16) / 2
            sourceComponent: Icon {
                name: root.icon
                size: 16
                color: root.lit ? WindowTheme.accent : ThemeColours.text_secondary
            }
        }
        BoundLoader {
            objectName: "chip_label"
            active: root.label !== ""
            visible: active
            height: 28
            sourceComponent: Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: root.label
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: Font.Normal
                color: ThemeColours.text
            }
        }
        BoundLoader {
            objectName: "chip_trailing"
            active: root.trailing_icon !== ""
            visible: active
            readonly property real icon_size: root.trailing_icon === "close" ? 12 : 11
            y: (28 - icon_size) / 2
            sourceComponent: Icon {
                name: root.trailing_icon
                size: root.trailing_icon === "close" ? 12 : 11
                color: ThemeColours.text_secondary
            }
        }
    }

    ClickArea {
        id: area
        objectName: "chip_click"
        width: root.width
        height: 28
        tip: root.tip
        onClicked: root.clicked()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One of the page's four sections: its padding, its 32 px heading, then
// its blocks and rows with no space between them.
Column {
    id: root

    property string heading: ""
    property real top_padding: 32

    topPadding: root.top_padding
    spacing: 0

    SectionHeading {
        width: root.width
        height: 32
        text: root.heading
    }
}

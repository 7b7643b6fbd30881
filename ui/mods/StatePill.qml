pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A mod's state as its icon and title in the state's colour, the same
// wherever a state shows: the list's rows, the details' header and the
// selected mods. The user sets the width; the title is cut to fit it.
Item {
    id: root

    // A ModStatus; any value outside it reads as up to date.
    property int state: ModStatus.UpToDate

    readonly property color colour: MW.mw_state_color(root.state)

    implicitWidth: 18 + title.implicitWidth
    implicitHeight: Math.max(12, title.implicitHeight)

    Icon {
        objectName: "pill_icon"
        y: (root.height - 12) / 2
        name: MW.mw_state_icon_name(root.state)
        size: 12
        weight: 2.2
        color: root.colour
    }
    Text {
        id: title
        objectName: "pill_title"
        x: 18
        width: Math.max(0, root.width - 18)
        height: root.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: MW.mw_mod_state_title(root.state)
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: root.colour
    }
}

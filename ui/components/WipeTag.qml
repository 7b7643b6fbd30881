pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The WIPE tag of a recently wiped server, drawn by one item (OutlinedTag).
OutlinedTag {
    tag_color: WindowTheme.accent
    text: qsTr("WIPE")
}

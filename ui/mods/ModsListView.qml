pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods list: the column heads over one ModsRow per shown mod. The rows'
// clicks go to the Mods screen service; the screen hears of a click that
// selected a mod (to open the narrow window's details) and of a press that
// should give it the keyboard back.
Item {
    id: root

    signal selected_by_click
    signal focus_requested

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: ModsBridge.mod_rows
        delegate: ModsRow {
            width: list.width
        }
    }
}

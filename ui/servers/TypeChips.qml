pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The first group of the Servers filter bar: "All" and the six kinds of
// server, 2 px apart. On a window 1100 px wide or narrower "PvP zones" and
// "Weekend PvP" fold away and "+2 types" stands for them, opening the
// types menu. A chip shows the chosen kinds the window publishes and asks
// the list service to toggle one; it never changes its own look.
Row {
    id: root

    // The window is 1100 px wide or less.
    property bool narrow: false
    readonly property var states: ListBridge.type_chips

    function chosen(n) {
        return n < root.states.length && root.states[n] === true;
    }

    readonly property var labels: [
        qsTranslate("MainWindow", "All"),
        qsTranslate("MainWindow", "PvE"),
        qsTranslate("MainWindow", "PvP"),
        qsTranslate("MainWindow", "PvP zones"),
        qsTranslate("MainWindow", "Weekend PvP"),
        qsTranslate("MainWindow", "Roleplay"),
        qsTranslate("MainWindow", "Wipe")
    ]

    spacing: 2
    height: 28

    Repeater {
        model: root.labels
        TypeChip {
            required property int index
            required property string modelData
            objectName: "type_chip_" + index
            text: modelData
            selected: root.chosen(index)
            folded: root.narrow && (index === TypeChoice.PvPZones || index === TypeChoice.WeekendPvP)
            onClicked: ListBridge.toggle_type(index)
        }
    }

    BoundLoader {
        objectName: "types_summary_slot"
        active: root.narrow
        visible: active
        sourceComponent: TypeChip {
            id: summary
            objectName: "types_summary_chip"
            text: qsTranslate("MainWindow", "+2 types")
            selected: root.chosen(TypeChoice.PvPZones) || root.chosen(TypeChoice.WeekendPvP)
            onClicked: {
                const corner = summary.mapToItem(null, 0, 0);
                ListBridge.toggle_menu(ListMenu.Types, corner.x, corner.y + 28 + 6);
            }
        }
    }
}

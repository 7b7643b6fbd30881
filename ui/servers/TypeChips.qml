import QtQuick
import Tarnik

// The first group of the Servers filter bar: "All" and the six kinds of
// server, 2 px apart. On a window 1100 px wide or narrower "PvP zones" and
// "Weekend PvP" fold away and "+2 types" stands for them, opening the
// types menu. A chip shows the chosen kinds the window publishes and asks
// the list service to toggle one; it never changes its own look.
Row {
    id: root

    // The Servers page's view of the window (ServersWindow).
    property var view: null
    readonly property bool narrow: view ? !view.wide : false
    readonly property var states: view ? view.chip_states : []

    function chosen(n) {
        if (!root.states)
            return false;
        const value = Array.isArray(root.states) ? root.states[n]
                    : typeof root.states.get === "function" ? root.states.get(n) : root.states[n];
        return value === true || (value !== null && typeof value === "object"
                                  && (value.modelData === true || value.value === true));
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
            objectName: "type_chip_" + index
            text: modelData
            selected: root.chosen(index)
            folded: root.narrow && (index === 3 || index === 4)
            onClicked: if (root.view) root.view.send(["toggle_type", "toggle_chip"], [index])
        }
    }

    Loader {
        objectName: "types_summary_slot"
        active: root.narrow
        visible: active
        sourceComponent: TypeChip {
            id: summary
            objectName: "types_summary_chip"
            text: qsTranslate("MainWindow", "+2 types")
            selected: root.chosen(3) || root.chosen(4)
            onClicked: {
                if (!root.view)
                    return;
                const corner = summary.mapToItem(null, 0, 0);
                root.view.put(["menu_x"], corner.x);
                root.view.put(["menu_y"], corner.y + 28 + 6);
                root.view.put(["open_menu"], root.view.open_menu === 4 ? 0 : 4);
            }
        }
    }
}

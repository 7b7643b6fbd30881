import QtQuick
import Tarnik

// The card view of the saved servers: rows of `columns` cards of
// `card_width`, 16 px from the list's edges and `gap` apart, in a list that
// scrolls vertically. Slot c of row r stands for server r x columns + c;
// the slots past the last server draw nothing and take no clicks.
ListView {
    id: root

    // The Servers page's view of the window (ServersWindow).
    property var view: null
    readonly property real gap: view ? view.card_gap : 12
    readonly property int columns: Math.max(1, Math.min(2147483647,
                                   Math.floor((width - 32 + gap) / (300 + gap))))
    readonly property real card_width: (width - 32 - gap * (columns - 1)) / columns
    readonly property int server_count: view ? view.row_count : 0

    readonly property ServersRowWiring wiring: ServersRowWiring {
        view: root.view
    }

    // Counts the changes of a list model of rows, so that every card reads
    // its record again when the list service publishes new values.
    property int revision: 0
    readonly property var rows: view ? view.rows : null
    Connections {
        target: root.rows && !Array.isArray(root.rows) && typeof root.rows === "object"
                ? root.rows : null
        ignoreUnknownSignals: true
        function onDataChanged() {
            root.revision += 1;
        }
        function onModelReset() {
            root.revision += 1;
        }
        function onRowsInserted() {
            root.revision += 1;
        }
        function onRowsRemoved() {
            root.revision += 1;
        }
        function onRowsMoved() {
            root.revision += 1;
        }
        function onLayoutChanged() {
            root.revision += 1;
        }
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: Math.max(0, Math.ceil(server_count / columns))

    delegate: Item {
        id: card_row
        required property int index
        readonly property int grid_row: index

        width: root.width
        height: root.gap + (grid_row === 0 ? 202 : 186)

        Repeater {
            model: root.columns
            Item {
                id: slot
                required property int index
                readonly property int server: Math.min(2147483647,
                                                        card_row.grid_row * root.columns + index)
                readonly property bool shown: server < root.server_count

                objectName: "card_slot_" + server
                x: 16 + index * (root.card_width + root.gap)
                y: card_row.grid_row === 0 ? 16 : 0
                width: root.card_width
                height: 186
                visible: shown
                enabled: shown

                Card {
                    id: card
                    objectName: "card"
                    width: slot.width
                    height: slot.height
                    server: {
                        root.revision;
                        return slot.shown && root.view ? root.view.row_at(root.rows, slot.server)
                                                       : ({});
                    }
                    selected: root.view !== null && slot.server === root.view.selected_row
                    card_width: slot.width
                    onCard_clicked: root.wiring.clicked(slot.server)
                    onCard_double_clicked: root.wiring.double_clicked(slot.server)
                    onCard_middle_pressed: root.wiring.middle_clicked(slot.server)
                    onCard_right_pressed: (x, y) => root.wiring.menu_requested(slot.server, card,
                                                                               x, y)
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The card view of the saved servers: rows of `columns` cards of
// `card_width`, 16 px from the list's edges and `gap` apart, in a grid that
// scrolls vertically. Card n stands for saved server n of the list.
GridView {
    id: root

    // What the cards' clicks do.
    property ServersRowWiring wiring: null
    readonly property real gap: ServerListBridge.card_gap
    readonly property int columns: ShellRules.card_columns(width, gap)
    readonly property real card_width: ShellRules.card_width(width, gap, columns)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 16
    leftMargin: 16
    cellWidth: card_width + gap
    cellHeight: 186 + gap
    model: ListBridge.server_rows
    reuseItems: true

    delegate: Item {
        id: slot
        required property int index
        required property serverRow record

        objectName: "card_slot_" + index
        width: root.card_width
        height: 186

        Card {
            id: card
            objectName: "card"
            width: slot.width
            height: slot.height
            server: slot.record
            selected: slot.index === ListBridge.selected_position
            card_width: slot.width
            onCard_clicked: if (root.wiring) root.wiring.clicked(slot.index)
            onCard_double_clicked: if (root.wiring) root.wiring.double_clicked(slot.index)
            onCard_middle_pressed: if (root.wiring) root.wiring.middle_clicked(slot.index)
            onCard_right_pressed: (x, y) => {
                if (root.wiring)
                    root.wiring.menu_requested(slot.index, card, x, y);
            }
        }
    }
}

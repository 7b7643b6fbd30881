pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Step 3: where to start, and whether the tour follows. "Get Steam" (while
// Steam is missing) opens Steam's page and keeps the flow. Each card is a
// Tab stop that Return or Space presses; Discover carries the highlight, and
// the Enter cap stands on the card Return picks: the one with the keyboard,
// else Discover, which the step's own Return chooses.
Column {
    id: root

    signal chosen(int choice)

    readonly property string enter_cap: qsTranslate("FirstRun", "Enter")

    spacing: 8

    // Holds the cards, so that whether one of them has the keyboard is one
    // property (a scope has the keyboard while an item inside it has).
    FocusScope {
        id: cards
        width: root.width
        height: card_column.implicitHeight

        Column {
            id: card_column
            width: cards.width
            spacing: 8

            BoundLoader {
                active: SetupBridge.steam_missing
                width: card_column.width
                sourceComponent: StartChoiceCard {
                    id: steam_card
                    objectName: "card_get_steam"
                    icon: "steam"
                    text: FirstRunRules.get_steam_title()
                    key_hint: steam_card.activeFocus ? root.enter_cap : ""
                    onClicked: SetupBridge.open_steam_page()
                }
            }
            StartChoiceCard {
                id: discover
                objectName: "card_discover"
                width: card_column.width
                icon: "discover"
                text: qsTranslate("FirstRun", "Find a server in Discover")
                key_hint: discover.activeFocus || !cards.activeFocus ? root.enter_cap : ""
                highlighted: true
                onClicked: root.chosen(FinishChoice.Discover)
            }
            BoundLoader {
                active: !SetupBridge.needs_attention
                width: card_column.width
                sourceComponent: StartChoiceCard {
                    id: add_card
                    objectName: "card_add_server"
                    icon: "plus"
                    text: qsTranslate("FirstRun", "Add a server by its address")
                    key_hint: add_card.activeFocus ? root.enter_cap : ""
                    onClicked: root.chosen(FinishChoice.AddServer)
                }
            }
            StartChoiceCard {
                id: my_servers
                objectName: "card_my_servers"
                width: card_column.width
                icon: "servers"
                text: qsTranslate("FirstRun", "Go to my servers")
                key_hint: my_servers.activeFocus ? root.enter_cap : ""
                onClicked: root.chosen(FinishChoice.MyServers)
            }
        }
    }
    Item {
        width: root.width
        height: tour.implicitHeight + 8
        CheckRow {
            id: tour
            objectName: "tour_switch"
            y: 8
            checked: SetupBridge.show_tour
            text: qsTranslate("FirstRun", "Show me around first")
            onToggled: (wanted) => SetupBridge.show_tour = wanted
        }
    }
    Caption {
        // Under the tour switch's label.
        leftPadding: 22
        width: root.width
        text: qsTranslate("FirstRun", "A short tour of the screens. You can run it any time from Help.")
    }
}

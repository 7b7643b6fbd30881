pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Step 3: where to start, and whether the tour follows. "Get Steam" (while
// Steam is missing) opens Steam's page and keeps the flow; Discover carries
// the Enter cap and the highlight, as Return chooses it.
Column {
    id: root

    signal chosen(int choice)

    spacing: 8

    BoundLoader {
        active: SetupBridge.steam_missing
        width: root.width
        sourceComponent: StartChoiceCard {
            objectName: "card_get_steam"
            icon: "steam"
            text: FirstRunRules.get_steam_title()
            onClicked: SetupBridge.open_steam_page()
        }
    }
    StartChoiceCard {
        objectName: "card_discover"
        width: root.width
        icon: "discover"
        text: qsTranslate("FirstRun", "Find a server in Discover")
        key_hint: qsTranslate("FirstRun", "Enter")
        highlighted: true
        onClicked: root.chosen(FinishChoice.Discover)
    }
    BoundLoader {
        active: !SetupBridge.needs_attention
        width: root.width
        sourceComponent: StartChoiceCard {
            objectName: "card_add_server"
            icon: "plus"
            text: qsTranslate("FirstRun", "Add a server by its address")
            onClicked: root.chosen(FinishChoice.AddServer)
        }
    }
    StartChoiceCard {
        objectName: "card_my_servers"
        width: root.width
        icon: "servers"
        text: qsTranslate("FirstRun", "Go to my servers")
        onClicked: root.chosen(FinishChoice.MyServers)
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
        leftPadding: 24
        width: root.width
        text: qsTranslate("FirstRun", "A short tour of the screens. You can run it any time from Help.")
    }
}

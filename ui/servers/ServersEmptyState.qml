pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// What the list area says when it has nothing to show: with no saved server
// at all, an invitation to add one or to look in Discover; with saved
// servers that the types, filters or search hide, that nothing matches
// (quoting the search text) and a way to clear the filters.
Item {
    id: root

    readonly property bool no_saved: ListBridge.no_saved_servers
    readonly property string search_text: ListBridge.search_text
    // After a failed start-up (the store couldn't be opened or read) nothing
    // can be saved: adding isn't offered; the failure line says why.
    readonly property bool store_usable: ListBridge.load_message === ""

    Column {
        id: column
        objectName: "empty_state_column"
        x: 20
        width: root.width - 40
        y: Math.max(20, (root.height - height) / 2)
        spacing: 12

        Icon {
            objectName: "empty_state_icon"
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.no_saved ? "servers" : "search"
            size: 44
            weight: 1.4
            color: ThemeColours.text_muted
        }

        Text {
            objectName: "empty_state_title"
            width: column.width
            horizontalAlignment: Text.AlignHCenter
            text: root.no_saved ? qsTranslate("MainWindow", "No saved servers yet")
                                : qsTranslate("MainWindow", "No saved server matches")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }

        Text {
            objectName: "empty_state_explanation"
            width: Math.min(440, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            // The search text goes in as typed, as plain text.
            text: root.no_saved
                  ? (root.store_usable
                     ? qsTranslate("MainWindow",
                                   "Add one by its address, import one, or find one in Discover.")
                     : "")
                  : root.search_text === ""
                    ? qsTranslate("MainWindow", "No saved server fits the types and filters chosen.")
                    : qsTranslate("MainWindow",
                                  "Nothing matches “{}” with the types and filters chosen.")
                      .replace("{}", () => root.search_text)
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }

        Row {
            objectName: "empty_state_buttons"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 28
            spacing: 8

            Button {
                objectName: "empty_add_button"
                visible: root.no_saved && root.store_usable
                primary: true
                icon: "plus"
                text: qsTranslate("MainWindow", "Add server")
                onClicked: ServerPanelsBridge.open_add_entry()
            }
            Button {
                objectName: "empty_discover_button"
                visible: root.no_saved
                icon: "discover"
                text: qsTranslate("MainWindow", "Discover")
                onClicked: Shell.go_to_page(Page.Discover)
            }
            Button {
                objectName: "empty_clear_button"
                visible: !root.no_saved
                text: qsTranslate("MainWindow", "Clear filters")
                onClicked: ListBridge.clear_filters()
            }
        }
    }
}

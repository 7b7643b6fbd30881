pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The top of the Servers page: the heading "Servers" with its count line,
// the search field, the result notice of the last list action, Refresh all
// (while servers are saved or still loading) and the Join by address, Import
// and Add server buttons, in one 44 px row with a rule at its foot.
Item {
    id: root

    // The window is 1100 px wide or less; Join and Import become icons.
    property bool narrow: false
    // The window is wider than 1500 px; the search shortcut chip shows.
    property bool wide_1500: false

    signal search_escaped
    signal search_left
    signal search_menu_requested(real x, real y)
    signal search_menu_closed

    readonly property alias search_field: field

    implicitHeight: 44

    Rectangle {
        y: 43
        width: parent.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 1
        spacing: 8

        Text {
            objectName: "servers_heading"
            text: qsTranslate("MainWindow", "Servers")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }

        Text {
            objectName: "servers_count_line"
            Layout.leftMargin: 4
            Layout.minimumWidth: 84
            text: ShellRules.servers_count_line(ListBridge.loading, ListBridge.filter_active,
                                                ListBridge.shown_count, ListBridge.saved_count)
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }

        SearchField {
            id: field
            objectName: "search_field"
            Layout.leftMargin: 4
            Layout.minimumWidth: 160
            Layout.maximumWidth: 380
            Layout.preferredWidth: 380
            Layout.fillWidth: true
            text: ListBridge.search_text
            show_hint: root.wide_1500
            onEdited: (text) => ListBridge.search_servers(text)
            onEscaped: root.search_escaped()
            onLeave: root.search_left()
            onMenu_requested: (x, y) => root.search_menu_requested(x, y)
            onMenu_closed: root.search_menu_closed()
        }

        // The gap before the buttons, where the result of the last list
        // action shows for its four seconds, against the buttons. While it
        // shows, the search field gives it room (up to 280 px); a path
        // longer than that is cut in its middle.
        Item {
            id: gap
            Layout.fillWidth: true
            Layout.minimumWidth: outcome_slot.active ? Math.min(outcome_slot.implicitWidth, 280) : 0
            Layout.preferredHeight: 28

            BoundLoader {
                id: outcome_slot
                objectName: "outcome_slot"
                active: ServerPanelsBridge.outcome_kind !== OutcomeKind.None
                visible: active
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, gap.width)
                height: 28
                clip: true
                sourceComponent: Outcome {}
            }
        }

        BoundLoader {
            objectName: "refresh_all_slot"
            active: !ListBridge.no_saved_servers
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: 28
            visible: active
            sourceComponent: ToolbarButton {
                objectName: "refresh_all_button"
                label: qsTranslate("MainWindow", "Refresh all")
                tooltip: qsTranslate("MainWindow", "Refresh all (F5)")
                icon: "refresh"
                narrow: root.narrow
                onClicked: ListBridge.refresh_all()
            }
        }

        ToolbarButton {
            objectName: "join_button"
            label: qsTranslate("MainWindow", "Join by address")
            tooltip: qsTranslate("MainWindow",
                                 "Join a server by its address without saving it (Ctrl+J)")
            icon: "link"
            narrow: root.narrow
            onClicked: JoinPanelBridge.open_join_panel()
        }

        ToolbarButton {
            objectName: "import_button"
            label: qsTranslate("MainWindow", "Import")
            icon: "file"
            narrow: root.narrow
            onClicked: ServerPanelsBridge.open_import_entry()
        }

        ToolbarButton {
            objectName: "add_button"
            label: qsTranslate("MainWindow", "Add server")
            icon: "plus"
            narrow: root.narrow
            collapses: false
            onClicked: ServerPanelsBridge.open_add_entry()
        }
    }
}

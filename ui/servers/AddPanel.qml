pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Adding a server by its address, in five steps that the list service posts
// (ServerPanelsBridge.open_panel): the address, the lookup, the pick among
// several servers, nothing found, already saved. The panel keeps nothing of
// its own: the field writes add_address, the keys and buttons answer the
// list service.
Panel {
    id: root
    objectName: "add_panel"

    readonly property int stage: ServerPanelsBridge.open_panel
    readonly property int found_count: ServerPanelsBridge.add_found.count
    readonly property bool entering: root.stage === ServerPanel.AddEntry || root.stage === ServerPanel.AddLookingUp

    title: ServerPanelRules.add_heading(ServerPanelsBridge.open_panel)
    icon: ServerPanelRules.add_icon(ServerPanelsBridge.open_panel)
    icon_color: root.stage === ServerPanel.AddNothingFound ? ThemeColours.warning : ThemeColours.text_muted
    subtitle: ServerPanelRules.add_pick_line(ServerPanelsBridge.open_panel, found_count,
                                             ServerPanelsBridge.add_lookup_address)
    note: ServerPanelRules.add_hint(ServerPanelsBridge.open_panel)
    card_max_width: 520
    body_floor: root.stage === ServerPanel.AddPick ? 0 : 150

    onClose: ServerPanelsBridge.close_server_panel()
    onConfirm: {
        switch (root.stage) {
        case ServerPanel.AddEntry:
            ServerPanelsBridge.look_up_address(ServerPanelsBridge.add_address);
            break;
        case ServerPanel.AddPick:
            ServerPanelsBridge.pick_found_server(ServerPanelsBridge.add_pick);
            break;
        case ServerPanel.AddNothingFound:
            ServerPanelsBridge.look_up_again();
            break;
        case ServerPanel.AddAlreadySaved:
            ServerPanelsBridge.show_saved_server();
            break;
        }
    }
    onStep: delta => {
        if (root.stage === ServerPanel.AddPick)
            ServerPanelsBridge.add_pick = ServerPanelRules.moved_pick(ServerPanelsBridge.add_pick, delta,
                                                                      root.found_count);
    }

    // Each new step starts with the keys on the panel, without a click; an
    // opening for an address starts with the keys in the address field.
    Connections {
        target: ServerPanelsBridge
        function onOpen_panel_changed() {
            root.take_focus();
        }
    }
    Component.onCompleted: {
        if (root.stage === ServerPanel.AddEntry)
            field_focus.start();
    }
    // After the frame has taken the keys for its own key scope.
    Timer {
        id: field_focus
        interval: 0
        onTriggered: address.take_focus()
    }
    // Keys the address field lets through: Esc closes, as it does from the
    // panel (the frame's own); the arrows go nowhere.
    onControl_key: event => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
            event.accepted = true;
    }

    // Address row (steps 1 and 2).
    RowLayout {
        visible: root.entering
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        spacing: 12

        PanelText {
            Layout.preferredWidth: 172
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
            strong: true
            text: qsTr("Address")
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            Field {
                id: address
                objectName: "add_address_field"
                Layout.fillWidth: true
                text: ServerPanelsBridge.add_address
                read_only: root.stage === ServerPanel.AddLookingUp
                // A pasted address has no use for more.
                max_length: 1024
                onEdited: typed => ServerPanelsBridge.add_address = typed
                keeps_enter: true
                onAccepted: ServerPanelsBridge.look_up_address(ServerPanelsBridge.add_address)
            }

            Caption {
                Layout.fillWidth: true
                text: qsTr("An IP address or a DNS name. Tarnik finds the DayZ servers Steam lists there. Add the game port (203.0.113.5:2302) to pick one of them.")
            }
        }
    }

    // Looking line (step 2).
    RowLayout {
        objectName: "add_looking_line"
        visible: root.stage === ServerPanel.AddLookingUp
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing
        spacing: 8

        Icon {
            name: "refresh"
            color: WindowTheme.accent
        }
        PanelText {
            objectName: "add_looking_text"
            Layout.fillWidth: true
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            text: qsTr("Looking for DayZ servers at {}…").replace("{}", () => ServerPanelsBridge.add_lookup_address)
        }
    }

    // Results (step 3).
    FoundServerTable {
        objectName: "add_results"
        visible: root.stage === ServerPanel.AddPick
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        Layout.preferredHeight: implicitHeight
    }

    // Outcome lines (steps 4 and 5).
    PanelText {
        objectName: "add_outcome_line"
        visible: root.stage === ServerPanel.AddNothingFound || root.stage === ServerPanel.AddAlreadySaved
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        strong: true
        text: root.stage === ServerPanel.AddNothingFound
              ? ServerPanelRules.add_nothing_found_line(ServerPanelsBridge.add_lookup_address)
              : ServerPanelRules.add_already_saved_line(ServerPanelsBridge.saved_name,
                                                        ServerPanelsBridge.saved_address)
    }
    PanelText {
        objectName: "add_outcome_detail"
        visible: text !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        text: root.stage === ServerPanel.AddNothingFound
              ? qsTr("DayZ can't join a server until Steam lists it, so Tarnik can't add one.")
              : root.stage === ServerPanel.AddAlreadySaved
              ? ServerPanelRules.add_new_port_line(ServerPanelsBridge.new_query_port) : ""
    }

    footer: [
        Button {
            objectName: "add_cancel"
            text: root.stage === ServerPanel.AddNothingFound || root.stage === ServerPanel.AddAlreadySaved
                  ? qsTr("Close") : qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: ServerPanelsBridge.close_server_panel()
        },
        Button {
            objectName: "add_primary"
            visible: root.stage !== ServerPanel.AddLookingUp
            primary: true
            enabled: root.stage !== ServerPanel.AddEntry || ServerPanelsBridge.add_address !== ""
            badge: qsTr("Enter")
            text: root.stage === ServerPanel.AddNothingFound ? qsTr("Try again")
                  : root.stage === ServerPanel.AddAlreadySaved ? qsTr("Show it") : qsTr("Add")
            onClicked: root.confirm()
        }
    ]
}

import QtQuick
import Tarnik

// The server inspector of a narrow window: a 340 px panel at the right over
// a dimmed window. It binds the hosted Inspector as the docked one is bound.
Item {
    id: root

    // The main window, whose selection and functions the inspector uses.
    property var main_window: null

    readonly property bool compact: main_window ? main_window.height <= 760 : false
    readonly property bool fix_bar_shown: SteamBridge.fix_bar_state > 0

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? Qt.rgba(0, 0, 0, 0x40 / 255) : Qt.rgba(0, 0, 0, 0x73 / 255)

        // A click beside the panel closes the drawer.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: if (root.main_window) root.main_window.inspector_drawer_open = false
        }
    }

    Rectangle {
        objectName: "drawer_panel"
        anchors.right: parent.right
        y: 40
        width: 340
        height: parent.height - 40
        color: ThemeColours.surface_header

        Rectangle {
            width: 1
            height: parent.height
            color: ThemeColours.hover
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Loader {
            id: inspector
            objectName: "drawer_inspector"
            anchors.fill: parent
            anchors.leftMargin: 1
            sourceComponent: ScreenComponents.component("InspectorHost")
            onLoaded: {
                if ("closable" in item)
                    item.closable = true;
                if ("compact" in item)
                    item.compact = Qt.binding(() => root.compact);
                if ("fix_bar_shown" in item)
                    item.fix_bar_shown = Qt.binding(() => root.fix_bar_shown);
                if ("action_menu" in item)
                    item.action_menu = Qt.binding(() => root.main_window
                                                        ? root.main_window.row_menu_model : []);
            }
        }

        Connections {
            target: inspector.item
            ignoreUnknownSignals: true
            function onRow_action(action) {
                if (root.main_window)
                    root.main_window.run_row_action(action, root.main_window.selected_row);
            }
            function onDetails_requested() {
                if (root.main_window)
                    root.main_window.inspector_request(root.main_window.selected_row);
            }
        }
    }
}

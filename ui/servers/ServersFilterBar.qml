import QtQuick
import QtQuick.Layouts
import Tarnik

// The Servers toolbar: the 40 px bar above the saved servers with the type
// chips, the Group button, one chip per filter that is on, the Filter
// button, a flexible gap, the Sort button and the switch between cards and
// rows. It only shows what the list service publishes into the window,
// opens the page's popup menus (writing their anchor first, then toggling
// `open_menu`) and hands every choice to a window callback.
Rectangle {
    id: root

    // The main window; the shell's layer leaves it to the item's window.
    property var main_window: Window.window
    readonly property ServersWindow view: ServersWindow {
        window: root.main_window
    }

    // Writes the popup anchor under `button` and toggles menu `number`.
    function toggle_menu(button, number, x_offset) {
        const corner = button.mapToItem(null, 0, 0);
        view.put(["menu_x"], corner.x + x_offset);
        view.put(["menu_y"], corner.y + 28 + 6);
        view.put(["open_menu"], view.open_menu === number ? 0 : number);
    }

    implicitHeight: 40
    color: ThemeColours.surface_header
    // A bar too narrow for its chips cuts them at its edge.
    clip: true

    Rectangle {
        objectName: "filter_bar_line"
        y: root.height - 1
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        objectName: "filter_bar_row"
        x: 16
        y: 6
        width: root.width - 32
        height: 28
        spacing: 8

        TypeChips {
            objectName: "type_chips"
            view: root.view
            Layout.preferredHeight: 28
        }

        ChipButton {
            id: group_button
            objectName: "group_button"
            icon: "group"
            label: root.view.group_filter_id < 0
                   ? qsTranslate("MainWindow", "Group: all")
                   : qsTranslate("MainWindow", "Group: %1").arg(root.view.group_filter_name)
            on: root.view.group_filter_id >= 0
            active: root.view.open_menu === 3
            onClicked: root.toggle_menu(group_button, 3, 0)
        }

        Loader {
            objectName: "hide_full_slot"
            active: root.view.hide_full
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "hide_full_chip"
                label: qsTranslate("MainWindow", "Hide full")
                onClicked: root.view.send(["set_hide_full"], [false])
            }
        }
        Loader {
            objectName: "hide_passworded_slot"
            active: root.view.hide_passworded
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "hide_passworded_chip"
                label: qsTranslate("MainWindow", "Hide password-protected")
                onClicked: root.view.send(["set_hide_password", "set_hide_passworded"], [false])
            }
        }
        Loader {
            objectName: "map_slot"
            active: root.view.map_filter !== ""
            visible: active
            // A long map name takes what it needs; the gap gives way first.
            Layout.minimumWidth: item ? item.implicitWidth : 0
            sourceComponent: ServersFilterChip {
                objectName: "map_chip"
                label: root.view.map_filter
                onClicked: root.view.send(["set_map_filter"], [""])
            }
        }
        Loader {
            objectName: "perspective_slot"
            active: root.view.perspective > 0
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "perspective_chip"
                label: root.view.perspective === 1 ? qsTranslate("MainWindow", "First person")
                                                   : qsTranslate("MainWindow", "Third person")
                onClicked: root.view.send(["set_perspective"], [0])
            }
        }
        Loader {
            objectName: "max_ping_slot"
            active: root.view.max_ping > 0
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "max_ping_chip"
                label: qsTranslate("MainWindow", "Ping under %1 ms").arg(String(root.view.max_ping))
                onClicked: root.view.send(["set_max_ping"], [0])
            }
        }

        ChipButton {
            id: filter_button
            objectName: "filter_button"
            icon: "filter"
            label: root.view.wide ? qsTranslate("MainWindow", "Filter") : ""
            tight: !root.view.wide
            tip: qsTranslate("MainWindow", "Filters")
            active: root.view.open_menu === 2
            onClicked: root.toggle_menu(filter_button, 2, 0)
        }

        Item {
            objectName: "filter_bar_gap"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredHeight: 28
        }

        ChipButton {
            id: sort_button
            objectName: "sort_button"
            icon: "sort"
            label: root.view.sort_key === 0 ? qsTranslate("MainWindow", "Custom")
                                            : Words.words_column_name(root.view.sort_key)
            trailing_icon: root.view.sort_key === 0 ? ""
                         : root.view.sort_descending ? "down" : "up"
            outlined: true
            tip: qsTranslate("MainWindow", "Sort")
            active: root.view.open_menu === 1
            onClicked: root.toggle_menu(sort_button, 1, sort_button.width - 240)
        }

        Row {
            objectName: "view_switch"
            Layout.preferredWidth: 58
            Layout.preferredHeight: 28
            spacing: 2

            Repeater {
                model: ["cards", "list"]
                ViewSwitchButton {
                    objectName: "view_switch_" + modelData
                    index: model.index
                    icon_name: modelData
                    cards: root.view.cards
                    onChosen: (cards) => root.view.send(["set_cards_view", "set_cards"], [cards])
                }
            }
        }
    }
}

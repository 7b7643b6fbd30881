pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Servers toolbar: the 40 px bar above the saved servers with the type
// chips, the Group button, one chip per filter that is on, the Filter
// button, a flexible gap, the Sort button and the switch between cards and
// rows. It only shows what the list service publishes, opens the page's
// popup menus and hands every choice to the list's callbacks.
Rectangle {
    id: root

    // The window is wider than 1100 px.
    property bool wide: true

    // Opens `menu` under `button` (its right edge `x_offset` further), or
    // closes it when it is the one open.
    function toggle_menu(button, menu, x_offset) {
        const corner = button.mapToItem(null, 0, 0);
        ListBridge.toggle_menu(menu, corner.x + x_offset, corner.y + 28 + 6);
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
            narrow: !root.wide
            Layout.preferredHeight: 28
        }

        ChipButton {
            id: group_button
            objectName: "group_button"
            icon: "group"
            label: ListBridge.group_filter < 0
                   ? qsTranslate("MainWindow", "Group: all")
                   : qsTranslate("MainWindow", "Group: {}").replace("{}", () => ListBridge.group_filter_name)
            on: ListBridge.group_filter >= 0
            active: ListBridge.open_menu === ListMenu.Group
            onClicked: root.toggle_menu(group_button, ListMenu.Group, 0)
        }

        BoundLoader {
            objectName: "hide_full_slot"
            active: ListBridge.hide_full
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "hide_full_chip"
                label: qsTranslate("MainWindow", "Hide full")
                onClicked: ListBridge.set_hide_full(false)
            }
        }
        BoundLoader {
            objectName: "hide_passworded_slot"
            active: ListBridge.hide_passworded
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "hide_passworded_chip"
                label: qsTranslate("MainWindow", "Hide password-protected")
                onClicked: ListBridge.set_hide_password(false)
            }
        }
        BoundLoader {
            objectName: "map_slot"
            active: ListBridge.map_filter !== ""
            visible: active
            // A long map name takes what it needs; the gap gives way first.
            Layout.minimumWidth: implicitWidth
            sourceComponent: ServersFilterChip {
                objectName: "map_chip"
                label: ListBridge.map_filter
                onClicked: ListBridge.set_map_filter("")
            }
        }
        BoundLoader {
            objectName: "perspective_slot"
            active: ListBridge.perspective_filter !== Perspective.Any
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "perspective_chip"
                label: ListBridge.perspective_filter === Perspective.FirstPerson ? qsTranslate("MainWindow", "First person")
                                                   : qsTranslate("MainWindow", "Third person")
                onClicked: ListBridge.set_perspective(Perspective.Any)
            }
        }
        BoundLoader {
            objectName: "max_ping_slot"
            active: ListBridge.max_ping > 0
            visible: active
            sourceComponent: ServersFilterChip {
                objectName: "max_ping_chip"
                label: qsTranslate("MainWindow", "Ping under {} ms").replace("{}", () => String(ListBridge.max_ping))
                onClicked: ListBridge.set_max_ping(0)
            }
        }

        ChipButton {
            id: filter_button
            objectName: "filter_button"
            icon: "filter"
            label: root.wide ? qsTranslate("MainWindow", "Filter") : ""
            tight: !root.wide
            tip: qsTranslate("MainWindow", "Filters")
            active: ListBridge.open_menu === ListMenu.Filters
            onClicked: root.toggle_menu(filter_button, ListMenu.Filters, 0)
            // The chip of a filter turned on in the menu moves the button:
            // the open menu moves with it.
            onXChanged: {
                if (filter_button.active)
                    ListBridge.menu_x = filter_button.mapToItem(null, 0, 0).x;
            }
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
            label: ListBridge.sort_order === SortOrder.Custom
                   ? qsTranslate("MainWindow", "Custom")
                   : Words.words_column_name(ListBridge.sort_order)
            trailing_icon: ListBridge.sort_order === SortOrder.Custom ? ""
                         : ListBridge.sort_descending ? "down" : "up"
            outlined: true
            tip: qsTranslate("MainWindow", "Sort")
            active: ListBridge.open_menu === ListMenu.Sort
            onClicked: root.toggle_menu(sort_button, ListMenu.Sort, sort_button.width - 240)
        }

        Row {
            objectName: "view_switch"
            Layout.preferredWidth: 58
            Layout.preferredHeight: 28
            spacing: 2

            Repeater {
                model: ["cards", "list"]
                ViewSwitchButton {
                    required index
                    required property string modelData
                    objectName: "view_switch_" + modelData
                    icon_name: modelData
                    cards: ListBridge.cards_view
                    onChosen: (cards) => ListBridge.set_cards_view(cards)
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// What a click, a double click, a middle click or a menu request on a saved
// server's row or card does (the table turns a row's drag into the row it
// lands on itself). The row number is the position in the list as last
// published; selection is never set here, only asked for, and shows once
// the list service publishes it.
QtObject {
    id: wiring

    // The window is wider than 1100 px: the details stand beside the list.
    property bool wide: true
    // What takes the keyboard after a click: the window's key scope.
    property Item key_target: null

    function clicked(row) {
        ListBridge.select_server(row);
        if (!wiring.wide)
            ListBridge.details_open = true;
        if (wiring.key_target)
            wiring.key_target.forceActiveFocus(Qt.MouseFocusReason);
    }

    function double_clicked(row) {
        ListBridge.server_double_clicked(row);
    }

    function middle_clicked(row) {
        ListBridge.server_middle_clicked(row);
    }

    // `item` is the row or card, (x, y) the point inside it.
    function menu_requested(row, item, x, y) {
        const corner = item.mapToItem(null, 0, 0);
        ListBridge.open_row_menu(row, corner.x + x, corner.y + y);
    }
}

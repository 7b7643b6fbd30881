import QtQuick
import Tarnik

// What a click, a double click, a middle click or a menu request on
// a saved server's row or card does in the window (the table turns a
// row's drag into the row it lands on itself). The row number is the
// position in the list as last published; selection is never set here, only
// asked for, and shows once the list service publishes it.
QtObject {
    id: wiring

    // The Servers page's view of the window (ServersWindow).
    property var view: null

    function clicked(row) {
        if (!view)
            return;
        view.send(["select_server", "select_row"], [row]);
        if (!view.wide)
            view.put(["narrow_details_open", "details_open", "inspector_drawer_open"], true);
        const w = view.window;
        if (w && w.contentItem && w.contentItem.children.length > 0)
            w.contentItem.children[0].forceActiveFocus(Qt.MouseFocusReason);
    }

    function double_clicked(row) {
        if (view)
            view.send(["server_double_clicked", "row_double_clicked"], [row]);
    }

    function middle_clicked(row) {
        if (view)
            view.send(["server_middle_clicked", "row_middle_clicked"], [row]);
    }

    // `item` is the row or card, (x, y) the point inside it. The row and
    // the anchor are written before the menu opens, so the menu always
    // reads the row it was opened for.
    function menu_requested(row, item, x, y) {
        const corner = item.mapToItem(null, 0, 0);
        wiring.menu_at(row, corner.x + x, corner.y + y);
    }

    // The same with the point in window coordinates.
    function menu_at(row, x, y) {
        if (!view)
            return;
        view.put(["menu_row"], row);
        view.put(["menu_x"], x);
        view.put(["menu_y"], y);
        view.put(["open_menu"], 5);
        view.send(["select_server", "select_row"], [row]);
    }
}

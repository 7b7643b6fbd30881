pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A saved server's mods in the order DayZ loads them, with each mod's state
// on this PC and its size. It only shows: Copy list puts the names on the
// clipboard, and every way out closes.
Panel {
    id: root

    readonly property int count: ModsBridge.panel_rows.count
    readonly property int age: ModsBridge.load_order_age

    // Fills %1, %2, ... in one pass, so that a server's name holding a
    // placeholder stays as it is.
    function fill(format, values) {
        return format.replace(/%(\d)/g, (whole, digit) => {
            const i = Number(digit) - 1;
            return i >= 0 && i < values.length ? String(values[i]) : whole;
        });
    }

    title: qsTr("Load order")
    subtitle: fill("%1 · %2 · %3", [ModsBridge.panel_title, ModsBridge.load_order_source,
                                    qsTr("%n mods, in the order DayZ loads them", "", count)])
    // An unknown fetch time, or one ahead of the clock, gives no age.
    note: age >= 0 ? fill(qsTr("From the server's mod list, %1."), [Words.words_ago(age)])
                   : qsTr("From the server's mod list.")
    card_max_width: 640

    onClose: ModsBridge.close_mods_panel()
    onConfirm: ModsBridge.close_mods_panel()

    ModTable {
        objectName: "load_order_table"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        name_head: qsTr("Mod")
        detail_head: qsTr("Status")
        size_head: qsTr("Size")
        rows: ModsBridge.panel_rows
        numbered: true
    }

    footer: [
        Button {
            objectName: "load_order_copy"
            text: qsTr("Copy list")
            onClicked: ModsBridge.copy_load_order()
        },
        Button {
            objectName: "load_order_close"
            primary: true
            text: qsTr("Close")
            badge: qsTr("Enter")
            onClicked: ModsBridge.close_mods_panel()
        }
    ]
}

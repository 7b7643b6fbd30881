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

    title: qsTr("Load order")
    subtitle: ModsPanelRules.load_order_subtitle(ModsBridge.panel_title, ModsBridge.load_order_source, count)
    note: ModsPanelRules.load_order_note(age)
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

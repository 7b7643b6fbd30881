pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC

// The search field's context menu: Cut, Copy, Paste and Select all, acting
// on `target` (a TextInput).
QQC.Menu {
    id: root

    property TextInput target: null
    // A separator before "Select all" (the Mods search's menu has one).
    property bool separated: false

    QQC.MenuItem {
        text: qsTr("Cut")
        onTriggered: if (root.target) root.target.cut()
    }
    QQC.MenuItem {
        text: qsTr("Copy")
        onTriggered: if (root.target) root.target.copy()
    }
    QQC.MenuItem {
        text: qsTr("Paste")
        onTriggered: if (root.target) root.target.paste()
    }
    QQC.MenuSeparator {
        objectName: "search_menu_separator"
        visible: root.separated
        height: root.separated ? implicitHeight : 0
    }
    QQC.MenuItem {
        text: qsTr("Select all")
        onTriggered: if (root.target) root.target.selectAll()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The search field's context menu: Cut, Copy, Paste and Select all, acting
// on `target` (a TextInput).
QQC.Menu {
    id: root

    property TextInput target: null
    // The entries' words, from the part that holds the field; without them
    // the menu says its own (the Servers search's).
    property EditWords words: null
    // A separator before "Select all" (the Mods search's menu has one).
    property bool separated: false

    QQC.MenuItem {
        text: root.words ? root.words.cut : qsTr("Cut")
        onTriggered: if (root.target) root.target.cut()
    }
    QQC.MenuItem {
        text: root.words ? root.words.copy : qsTr("Copy")
        onTriggered: if (root.target) root.target.copy()
    }
    QQC.MenuItem {
        text: root.words ? root.words.paste : qsTr("Paste")
        onTriggered: if (root.target) root.target.paste()
    }
    QQC.MenuSeparator {
        objectName: "search_menu_separator"
        visible: root.separated
        height: root.separated ? implicitHeight : 0
    }
    QQC.MenuItem {
        text: root.words ? root.words.select_all : qsTr("Select all")
        onTriggered: if (root.target) root.target.selectAll()
    }
}

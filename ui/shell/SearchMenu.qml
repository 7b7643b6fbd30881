pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC

// The search field's context menu: Cut, Copy, Paste and Select all, acting
// on `target` (a TextInput).
QQC.Menu {
    id: root

    property TextInput target: null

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
    QQC.MenuItem {
        text: qsTr("Select all")
        onTriggered: if (root.target) root.target.selectAll()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One button of the switch between the card view (index 0, "cards") and
// the table (index 1, "list"). It shows the view the window says is current
// and asks for its own view on a click, even when that is already shown.
Rectangle {
    id: root

    property int index: 0
    property string icon_name: index === 0 ? "cards" : "list"
    // The list shows cards.
    property bool cards: false

    signal chosen(bool cards)

    readonly property bool selected: (index === 0) === cards
    readonly property bool hovered: area.containsMouse

    width: 28
    height: 28
    implicitWidth: 28
    implicitHeight: 28
    radius: 4
    color: selected ? WindowTheme.highlight : hovered ? ThemeColours.hover : "transparent"

    // A Tab stop that Space presses, as a button is.
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        root.chosen(root.index === 0);
        event.accepted = true;
    }
    FocusRing {}

    Icon {
        objectName: "view_switch_icon"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        name: root.icon_name
        color: root.selected ? ThemeColours.text : ThemeColours.text_secondary
    }

    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.index === 0 ? qsTranslate("MainWindow", "Cards")
                              : qsTranslate("MainWindow", "List")
        onClicked: root.chosen(root.index === 0)
    }
}

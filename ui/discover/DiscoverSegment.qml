pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A segment of the Discover toolbar's two-way switches (Player/Admin,
// cards/list): a label, or an icon 34 px wide. It shows `selected` as the
// window posts it and only reports the click.
Rectangle {
    id: root

    property string label: ""
    property string icon: ""
    property bool selected: false
    property string tip: ""

    signal clicked

    implicitWidth: icon !== "" ? 34 : label_text.implicitWidth + 20
    implicitHeight: 28
    width: implicitWidth
    height: 28
    radius: 4
    color: selected ? ThemeColours.selected_background
         : area.containsMouse ? ThemeColours.hover : "transparent"

    Text {
        id: label_text
        visible: root.icon === ""
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
        color: root.selected ? ThemeColours.text : ThemeColours.text_secondary
    }
    BoundLoader {
        active: root.icon !== ""
        anchors.centerIn: parent
        sourceComponent: Icon {
            name: root.icon
            size: 16
            color: root.selected ? ThemeColours.text : ThemeColours.text_secondary
        }
    }
    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.tip
        onClicked: root.clicked()
    }
}

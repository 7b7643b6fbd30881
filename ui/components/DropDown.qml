pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// One choice from a list of texts: shows the chosen entry, or `empty_text`
// for an index outside the list, and opens the list on a press. A pick
// reports its index; the owner sets `current`.
Rectangle {
    id: root

    // The entries (a list of strings).
    property var entries: []
    property int current: -1
    property string empty_text: ""
    // Shown for entry 0 in place of its text, where entry 0 stands for
    // "none of its own".
    property string first_label: ""

    signal chosen(int index)

    readonly property bool has_choice: current >= 0 && current < entries.length

    implicitWidth: 180
    implicitHeight: 24
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: area.containsMouse ? ThemeColours.hover : ThemeColours.surface

    activeFocusOnTab: enabled
    function open_list() {
        list.highlighted = root.has_choice ? root.current : 0;
        list.open();
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space
            || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier))) {
            root.open_list();
            event.accepted = true;
        }
    }

    // The keyboard's ring, as a button's.
    Rectangle {
        objectName: "drop_down_focus_ring"
        visible: root.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: root.radius + 3
        color: "transparent"
        border.width: 2
        border.color: WindowTheme.accent
    }

    Text {
        objectName: "drop_down_text"
        anchors.left: parent.left
        anchors.right: chevron.left
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: !root.has_choice ? root.empty_text
              : root.current === 0 && root.first_label !== "" ? root.first_label
              : root.entries[root.current]
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: root.has_choice ? ThemeColours.text : ThemeColours.text_muted
    }
    Icon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        name: "chev"
        size: 12
        color: ThemeColours.text_secondary
    }
    MouseArea {
        id: area
        objectName: "drop_down_area"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.forceActiveFocus(Qt.MouseFocusReason);
            root.open_list();
        }
    }

    QQC.Popup {
        id: list
        objectName: "drop_down_list"
        // The entry the arrows stand on while the list is open.
        property int highlighted: -1
        // Closed by a pick or a key, the box has the keys back; a press
        // elsewhere leaves them to what was pressed.
        function leave() {
            list.close();
            root.forceActiveFocus(Qt.PopupFocusReason);
        }
        function pick(index: int) {
            list.leave();
            root.chosen(index);
        }
        focus: true
        y: root.height + 2
        width: root.width
        padding: 2
        background: Rectangle {
            radius: 4
            border.width: 1
            border.color: ThemeColours.border
            color: ThemeColours.surface
        }
        Column {
            focus: true
            Keys.onPressed: event => {
                const last = root.entries.length - 1;
                if (event.key === Qt.Key_Down) {
                    list.highlighted = Math.min(last, list.highlighted + 1);
                } else if (event.key === Qt.Key_Up) {
                    list.highlighted = Math.max(0, list.highlighted - 1);
                } else if (event.key === Qt.Key_Home) {
                    list.highlighted = 0;
                } else if (event.key === Qt.Key_End) {
                    list.highlighted = last;
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                           || event.key === Qt.Key_Space) {
                    if (list.highlighted >= 0 && list.highlighted <= last)
                        list.pick(list.highlighted);
                } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Tab
                           || event.key === Qt.Key_Backtab) {
                    list.leave();
                } else {
                    return;
                }
                event.accepted = true;
            }
            Repeater {
                model: root.entries
                delegate: Rectangle {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: "drop_down_entry_" + index
                    width: list.availableWidth
                    height: 24
                    radius: 3
                    color: entry.index === list.highlighted ? ThemeColours.hover : "transparent"

                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        verticalAlignment: Text.AlignVCenter
                        text: entry.index === 0 && root.first_label !== "" ? root.first_label
                                                                           : entry.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 12
                        font.weight: entry.index === root.current ? Font.DemiBold : Font.Normal
                        color: ThemeColours.text
                    }
                    MouseArea {
                        id: entry_area
                        anchors.fill: parent
                        hoverEnabled: true
                        onContainsMouseChanged: {
                            if (entry_area.containsMouse)
                                list.highlighted = entry.index;
                        }
                        onClicked: list.pick(entry.index)
                    }
                }
            }
        }
    }
}

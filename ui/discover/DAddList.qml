pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Puts the Discover service's listing into one of the user's own lists or
// takes it out, or makes a new list. A row's tick and count change only
// when the service posts the rows again; the popup keeps nothing between
// openings. Clicks outside it close it; nothing inside does.
MenuFrame {
    id: root

    anchor_x: DiscoverBridge.menu_x
    anchor_y: DiscoverBridge.menu_y
    menu_width: 250
    bottom_room: 28

    // Measures in the heading's font.
    component HeadingMetrics: TextMetrics {
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }

    MenuHeader {
        id: heading
        objectName: "daddlist_heading"
        width: root.row_width - 8
        // A long name is cut, not the words around it ("Add … to").
        text: DiscoverMenuRules.add_list_heading(name_metrics.elidedText)

        HeadingMetrics {
            id: words_metrics
            text: DiscoverMenuRules.add_list_heading("")
        }
        HeadingMetrics {
            id: name_metrics
            text: DiscoverPanelsBridge.add_list_server
            elide: Text.ElideRight
            // The heading's text is 8 px in from each side; a little slack
            // for the rounding of the two measures.
            elideWidth: Math.max(0, heading.width - 16 - words_metrics.advanceWidth - 2)
        }
    }
    Repeater {
        model: DiscoverPanelsBridge.add_list_rows
        delegate: Rectangle {
            id: list_row
            required property int index
            required property string id
            required property string title
            required property int count
            required property bool has_server
            objectName: "daddlist_row_" + index
            width: root.row_width
            height: 28
            radius: 4
            color: list_area.containsMouse ? ThemeColours.hover : "transparent"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 8
                CheckBox {
                    Layout.alignment: Qt.AlignVCenter
                    checked: list_row.has_server
                }
                Text {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: list_row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text
                }
                Text {
                    objectName: "daddlist_count"
                    Layout.alignment: Qt.AlignVCenter
                    text: DiscoverMenuRules.add_list_count(list_row.count)
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 11
                    color: ThemeColours.text_muted
                }
            }
            MouseArea {
                id: list_area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: DiscoverPanelsBridge.toggle_list_server(list_row.id)
            }
        }
    }
    MenuRule {
        visible: DiscoverPanelsBridge.add_list_rows.count > 0
        width: root.row_width
    }
    MenuItem {
        objectName: "daddlist_new"
        visible: !DiscoverPanelsBridge.new_list_open
        width: root.row_width
        text: qsTr("New list…")
        onClicked: {
            DiscoverPanelsBridge.new_list_open = true;
            DiscoverPanelsBridge.new_list_name = "";
        }
    }
    RowLayout {
        objectName: "daddlist_name_row"
        visible: DiscoverPanelsBridge.new_list_open
        width: root.row_width
        height: 32
        spacing: 4
        Field {
            id: name_field
            objectName: "daddlist_name"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.minimumWidth: 84
            compact: true
            max_length: 1024
            placeholder: qsTr("New list name")
            text: DiscoverPanelsBridge.new_list_name
            onEdited: text => DiscoverPanelsBridge.new_list_name = text
            onAccepted: DiscoverPanelsBridge.create_list(DiscoverPanelsBridge.new_list_name)
            onVisibleChanged: if (visible)
                take_focus()
        }
        Button {
            objectName: "daddlist_create"
            Layout.rightMargin: 4
            compact: true
            text: qsTr("Create")
            enabled: DiscoverPanelsBridge.new_list_name !== ""
            onClicked: DiscoverPanelsBridge.create_list(DiscoverPanelsBridge.new_list_name)
        }
    }
    ErrorLine {
        objectName: "daddlist_notice"
        visible: DiscoverPanelsBridge.lists_notice !== ""
        x: 4
        width: root.row_width - 8
        one_line: true
        text: DiscoverPanelsBridge.lists_notice
    }
    Caption {
        objectName: "daddlist_note"
        x: 4
        width: root.row_width - 8
        text: qsTr("Only your own lists show here. Lists you follow are changed by their owner.")
    }
    Item {
        width: root.row_width
        height: 4
    }
}

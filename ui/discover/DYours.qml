pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The user's own Discover listings: each opens in the listing editor, "Add
// to Discover…" lists another server, and "Sign out of Discover" ends the
// sign-in. Every action closes the popup first.
MenuFrame {
    id: root

    readonly property bool empty_note: DiscoverBridge.signed_in && DiscoverBridge.my_listings.count === 0

    function close_menu() {
        DiscoverBridge.open_menu = DiscoverMenu.None;
    }

    anchor_x: DiscoverMenuRules.menu_x(DiscoverBridge.menu_x, DiscoverBridge.menu_anchor_x, width, 300)
    anchor_y: DiscoverMenuRules.menu_y(DiscoverBridge.menu_x, DiscoverBridge.menu_y, DiscoverBridge.menu_anchor_y)
    menu_width: 300

    MenuHeader {
        objectName: "dyours_heading"
        width: root.row_width - 8
        text: DiscoverMenuRules.yours_heading(DiscoverBridge.signed_in, DiscoverBridge.signed_in_name)
    }
    Repeater {
        model: DiscoverBridge.my_listings
        delegate: Rectangle {
            id: listing
            required property int index
            required property real number_id
            required property string title
            objectName: "dyours_listing_" + index
            width: root.row_width
            height: 28
            radius: 4
            color: listing_area.containsMouse ? ThemeColours.hover : "transparent"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 8
                Icon {
                    Layout.alignment: Qt.AlignVCenter
                    name: "edit"
                    size: 14
                    color: ThemeColours.text_muted
                }
                Text {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: listing.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text
                }
                Text {
                    Layout.alignment: Qt.AlignVCenter
                    text: qsTr("listed")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 11
                    color: ThemeColours.text_muted
                }
            }
            MouseArea {
                id: listing_area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    const listing_id = listing.number_id;
                    root.close_menu();
                    DiscoverPanelsBridge.edit_listing(listing_id);
                }
            }
        }
    }
    Text {
        objectName: "dyours_empty"
        visible: root.empty_note
        x: 8
        width: root.row_width - 16
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: qsTr("You haven't listed a server yet.")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }
    MenuRule {
        width: root.row_width
    }
    MenuItem {
        objectName: "dyours_add"
        width: root.row_width
        icon: "plus"
        text: qsTr("Add to Discover…")
        hint: qsTr("list a server you run")
        onClicked: {
            root.close_menu();
            DiscoverPanelsBridge.add_listing();
        }
    }
    MenuRule {
        visible: DiscoverBridge.signed_in
        width: root.row_width
    }
    MenuItem {
        objectName: "dyours_sign_out"
        visible: DiscoverBridge.signed_in
        width: root.row_width
        icon: "identity"
        text: qsTr("Sign out of Discover")
        onClicked: {
            root.close_menu();
            DiscoverPanelsBridge.sign_out_discover();
        }
    }
}

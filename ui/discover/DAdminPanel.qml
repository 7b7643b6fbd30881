pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One listing's administration, by the open panel: blacklisting its
// address or creator with a reason, deleting it from Discover, or (for
// anyone) the mods it names. The target and the listing are the service's
// from the panel's opening; Enter does nothing here (in the reason box it
// makes a line).
Panel {
    id: root

    readonly property int mode: DiscoverPanelsBridge.open_panel
    readonly property bool blacklisting: mode === DiscoverPanel.AdminFirst
    readonly property bool deleting: mode === DiscoverPanel.RemoveListing
    readonly property bool mods: mode === DiscoverPanel.AdminLast

    title: DiscoverPanelRules.admin_title(mode, DiscoverPanelsBridge.blacklist_kind)
    subtitle: blacklisting ? DiscoverPanelsBridge.blacklist_target : deleting ? DiscoverPanelsBridge.admin_listing_name : DiscoverBridge.selected_listing.name
    icon: DiscoverPanelRules.admin_icon(mode)
    icon_color: deleting ? ThemeColours.danger : ThemeColours.text_muted
    card_max_width: 480

    onClose: DiscoverPanelsBridge.close_panel()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        PanelText {
            visible: root.blacklisting
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: qsTr("Nobody can list a server from it again until it is removed from the blacklist. Say why, for the other admins.")
        }
        Area {
            objectName: "dadmin_reason"
            visible: root.blacklisting
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(64, text_height + 12)
            max_length: 200
            placeholder: qsTr("Why it is blacklisted")
            text: DiscoverPanelsBridge.blacklist_reason
            onEdited: text => DiscoverPanelsBridge.blacklist_reason = text
        }
        PanelText {
            visible: root.deleting
            Layout.fillWidth: true
            text: qsTr("The listing goes from Discover for everyone. Players who saved the server keep their copy.")
        }
        Repeater {
            model: root.mods ? DiscoverPanelsBridge.listing_mods : []
            delegate: Text {
                required property string modelData
                Layout.fillWidth: true
                Layout.preferredHeight: 22
                verticalAlignment: Text.AlignVCenter
                text: modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
        }
        PanelText {
            objectName: "dadmin_no_mods"
            visible: root.mods && DiscoverPanelsBridge.listing_mods.length === 0
            Layout.fillWidth: true
            text: qsTr("The listing names no mods.")
        }
        ErrorLine {
            objectName: "dadmin_message"
            visible: DiscoverPanelsBridge.panel_message !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: DiscoverPanelsBridge.panel_message
        }
    }

    footer: [
        Button {
            objectName: "dadmin_dismiss"
            text: root.mods ? qsTr("Close") : qsTr("Cancel")
            onClicked: DiscoverPanelsBridge.close_panel()
        },
        Button {
            objectName: "dadmin_act"
            visible: !root.mods
            danger: true
            text: root.blacklisting ? qsTr("Blacklist") : qsTr("Delete listing")
            enabled: DiscoverPanelRules.admin_can_act(root.mode, DiscoverPanelsBridge.blacklist_reason, DiscoverPanelsBridge.panel_busy)
            disabled_note: root.blacklisting ? qsTr("say why") : ""
            onClicked: root.blacklisting ? DiscoverPanelsBridge.confirm_blacklist() : DiscoverPanelsBridge.confirm_delete_listing()
        }
    ]
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The servers and groups that use a profile folder of their own, each with
// a link to where that folder is set: the server's editor, or Settings for
// a group (a group's id goes negated).
Column {
    id: root

    objectName: "own_profile_rows"

    OwnProfileTableHeader {
        width: root.width
    }

    Repeater {
        model: AccountsBridge.own_profiles
        delegate: Item {
            id: row
            required property string name
            required property string choice
            required property int owner_id
            required property int server_count
            required property bool is_group

            objectName: "own_profile_row"
            width: root.width
            height: 32
            Rectangle {
                width: parent.width
                height: 1
                color: ThemeColours.hover
            }
            Text {
                x: 8
                width: 200
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text
            }
            Text {
                x: 220
                width: 110
                anchors.verticalCenter: parent.verticalCenter
                text: IdentityRules.kind_words(row.is_group, row.server_count)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
            Text {
                x: 340
                width: Math.max(0, link.x - 340 - 8)
                anchors.verticalCenter: parent.verticalCenter
                text: row.choice
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text
            }
            TextLink {
                id: link
                objectName: "own_profile_link"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: row.is_group ? qsTranslate("IdentityScreen", "Change in Settings") : qsTranslate("IdentityScreen", "Edit server")
                onClicked: AccountsBridge.open_profile_owner(
                    IdentityRules.owner(row.is_group, row.owner_id))
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One more player name of the account: the name, who uses it, and
// "Make default" and delete, each sent with the name as it stands.
Column {
    id: root

    required property string name
    required property string users

    objectName: "name_row"

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }
    Row {
        topPadding: 10
        bottomPadding: 10
        spacing: 16
        Text {
            width: 280
            // Level with the name box, the first line of its column.
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: qsTranslate("IdentityScreen", "Another name")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Column {
            spacing: 4
            IdentityNameBox {
                name: root.name
            }
            Text {
                text: root.users !== "" ? root.users : qsTranslate("IdentityScreen", "no server uses it")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
        Button {
            objectName: "make_default_button"
            compact: true
            text: qsTranslate("IdentityScreen", "Make default")
            onClicked: AccountsBridge.make_default(root.name)
        }
        Button {
            objectName: "delete_name_button"
            compact: true
            icon: "trash"
            tip: qsTranslate("IdentityScreen", "Delete this name. Servers using it go back to the default.")
            onClicked: AccountsBridge.delete_name(root.name)
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The form that adds a player name: sent as typed on Enter or "Add" (the
// accounts service trims, checks and answers); typing clears a refusal,
// "Cancel" closes and clears it, Escape is the page's.
Column {
    id: root

    objectName: "new_name_form"

    Component.onCompleted: field.take_focus()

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
            // Level with the field, the first line of its column.
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: qsTranslate("IdentityScreen", "New name")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Column {
            spacing: 4
            Field {
                id: field
                objectName: "new_name_field"
                width: 240
                text: AccountsBridge.new_name
                error: AccountsBridge.name_refused
                onEdited: (text) => {
                    AccountsBridge.new_name = text;
                    AccountsBridge.name_refused = false;
                }
                onAccepted: AccountsBridge.add_name(AccountsBridge.new_name)
            }
            Caption {
                width: 280
                text: qsTranslate("IdentityScreen", "Up to 24 characters, as DayZ allows.")
            }
        }
        Button {
            objectName: "add_name_confirm"
            compact: true
            icon: "plus"
            text: qsTranslate("IdentityScreen", "Add")
            badge: qsTranslate("IdentityScreen", "Enter")
            onClicked: AccountsBridge.add_name(AccountsBridge.new_name)
        }
        Button {
            objectName: "add_name_cancel"
            compact: true
            text: qsTranslate("IdentityScreen", "Cancel")
            badge: qsTranslate("IdentityScreen", "Esc")
            onClicked: {
                AccountsBridge.adding_name = false;
                AccountsBridge.name_refused = false;
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Your player names": the default name, typed over in place (sent on
// Enter, and on leaving the field when it differs), the account's other
// names, the new-name editor while it is open, and where a server picks
// another name.
Column {
    id: root

    objectName: "player_names_section"
    spacing: 0

    RowLayout {
        width: root.width
        height: 36
        Text {
            Layout.fillWidth: true
            text: qsTranslate("IdentityScreen", "Your player names")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColours.text_secondary
        }
        Button {
            objectName: "add_name_button"
            compact: true
            icon: "plus"
            text: qsTranslate("IdentityScreen", "Add a name")
            onClicked: {
                AccountsBridge.new_name = "";
                AccountsBridge.adding_name = true;
            }
        }
    }

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }
    Row {
        objectName: "default_name_row"
        topPadding: 10
        bottomPadding: 10
        spacing: 16
        Column {
            width: 280
            spacing: 2
            Text {
                text: qsTranslate("IdentityScreen", "Default name")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text
            }
            Caption {
                width: 280
                text: qsTranslate("IdentityScreen", "Used for every server that doesn't choose another.")
            }
        }
        Field {
            id: default_field
            objectName: "default_name_field"
            width: 240
            text: AccountsBridge.default_name
            placeholder: qsTranslate("IdentityScreen", "Survivor")
            onAccepted: AccountsBridge.set_default_name(default_field.text)
            onFocusedChanged: {
                if (!default_field.focused && default_field.text !== AccountsBridge.default_name)
                    AccountsBridge.set_default_name(default_field.text);
            }
        }
        Rectangle {
            anchors.verticalCenter: default_field.verticalCenter
            width: default_tag.implicitWidth + 12
            height: 20
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: WindowTheme.accent
            Text {
                id: default_tag
                anchors.centerIn: parent
                text: qsTranslate("IdentityScreen", "Default")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: WindowTheme.accent
            }
        }
    }

    Repeater {
        model: AccountsBridge.names
        delegate: NameRow {
            width: root.width
        }
    }

    BoundLoader {
        objectName: "new_name_editor"
        active: AccountsBridge.adding_name
        width: root.width
        sourceComponent: NewNameEditor {}
    }

    Caption {
        width: root.width
        topPadding: 8
        text: qsTranslate("IdentityScreen", "A server uses another name when you choose it in Edit server · Your identity here. Names belong to this Steam account.")
    }
}

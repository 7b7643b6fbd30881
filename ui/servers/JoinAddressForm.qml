pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The join panel's form: the address, a password for this join only, and
// whether to save the server too. Every value lives on JoinPanelBridge, so
// the form shows them again as they were after "Change address". Its
// words are the panel's: a translator finds them under JoinPanel.
GridLayout {
    id: root

    // Return in either field.
    signal submitted

    columns: 2
    columnSpacing: 12
    rowSpacing: 10

    // Takes the keyboard once the panel, made with the form, has taken it
    // for its own key scope.
    Timer {
        interval: 0
        running: true
        onTriggered: address.take_focus()
    }

    Text {
        Layout.preferredWidth: 120
        text: qsTranslate("JoinPanel", "Address")
        textFormat: Text.PlainText
        color: ThemeColours.text
    }
    Field {
        id: address
        objectName: "join_address"
        Layout.fillWidth: true
        Layout.minimumWidth: 60
        mono: true
        // A name or an address with its port; longer text is no address.
        max_length: 1024
        placeholder: "IP:port  or  name:port"
        text: JoinPanelBridge.join_address
        onEdited: value => JoinPanelBridge.join_address = value
        keeps_enter: true
        onAccepted: root.submitted()
    }

    Text {
        Layout.preferredWidth: 120
        text: qsTranslate("JoinPanel", "Password")
        textFormat: Text.PlainText
        color: ThemeColours.text
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Field {
            objectName: "join_password"
            Layout.fillWidth: true
            Layout.minimumWidth: 60
            password: !JoinPanelBridge.join_show_password
            placeholder: qsTranslate("JoinPanel", "Only if the server has one")
            text: JoinPanelBridge.join_password
            onEdited: value => JoinPanelBridge.join_password = value
            keeps_enter: true
            onAccepted: root.submitted()
        }
        Button {
            objectName: "join_eye"
            icon: "eye"
            text: JoinPanelBridge.join_show_password ? qsTranslate("JoinPanel", "Hide")
                                                     : qsTranslate("JoinPanel", "Show")
            onClicked: JoinPanelBridge.join_show_password = !JoinPanelBridge.join_show_password
        }
    }

    // No label: the note and the tick box line up with the fields.
    Item {
        Layout.preferredWidth: 120
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: qsTranslate("JoinPanel",
                              "Used only for this join. It isn't stored unless you save the server below.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
        CheckRow {
            objectName: "join_save"
            Layout.fillWidth: true
            text: qsTranslate("JoinPanel", "Save it to my servers too")
            checked: JoinPanelBridge.join_save
            onToggled: wanted => JoinPanelBridge.join_save = wanted
        }
    }
}

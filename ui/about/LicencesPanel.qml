pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The open-source parts the program is built from, each with who holds
// the rights and its licence (LicenceList, made from the reviewed map when
// the program was built). Esc, Return and Close close it.
Panel {
    id: root

    function close_panel() {
        UpdatesBridge.about_panel = AboutPanel.None;
    }

    objectName: "licences_panel"
    icon: "book"
    title: qsTr("Open-source licences")
    note: qsTr("Every component's licence comes with the program.")
    card_max_width: 560
    body_min_width: 50

    onClose: root.close_panel()
    onConfirm: root.close_panel()

    // The body lays its children out: the list takes the body's width, and
    // each row stands 16 px inside it on each side.
    Column {
        id: licence_rows
        objectName: "licence_rows"
        Layout.fillWidth: true

        Repeater {
            model: LicenceList.rows
            Column {
                id: row
                required property string name
                required property string licence_line
                required property int index
                objectName: "licence_row_" + index
                x: 16
                width: Math.max(0, licence_rows.width - 32)
                topPadding: 4
                bottomPadding: 4
                spacing: 2

                Text {
                    width: row.width
                    text: row.name
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: "Inter"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: ThemeColours.text
                }
                Text {
                    width: row.width
                    text: row.licence_line
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
            }
        }
    }

    footer: [
        Button {
            objectName: "licences_close_button"
            primary: true
            text: qsTr("Close")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        }
    ]
}

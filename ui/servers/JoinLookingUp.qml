pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The join panel while the list service looks the address up.
Item {
    id: root

    implicitHeight: 16 + row.implicitHeight

    RowLayout {
        id: row
        y: 16
        width: root.width
        spacing: 8

        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: "refresh"
            color: ThemeColours.text_secondary
        }
        PanelText {
            objectName: "join_looking_text"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: qsTranslate("JoinPanel", "Looking for DayZ servers at {}, as Add server does…")
                      .replace("{}", () => JoinPanelBridge.join_lookup_address)
        }
    }
}

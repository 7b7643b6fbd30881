pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A profile's row of the list: the favourite star (its own press area,
// above the row's), the name, and under it the kind tag with the mods and
// the last launch. A variant stands indented under its modpack.
Item {
    id: root

    property profileListRow record
    property int index: -1

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.record.kind === ProfileKind.Variant ? 30 : 8
        anchors.rightMargin: 8
        spacing: 8

        Item {
            Layout.preferredWidth: 16
            Layout.fillHeight: true

            Icon {
                objectName: "profile_star"
                anchors.centerIn: parent
                name: "star"
                size: 15
                weight: root.record.favourite ? 2.2 : 1.5
                color: root.record.favourite ? ThemeColours.warning : ThemeColours.text_muted
            }
            ClickArea {
                objectName: "profile_star_area"
                anchors.fill: parent
                tip: qsTranslate("OfflineScreen", "Favourite")
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("OfflineScreen", "Favourite")
                onClicked: OfflineBridge.toggle_favourite(root.index)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "profile_name"
                Layout.fillWidth: true
                text: root.record.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: 18
                spacing: 4

                KindTag {
                    Layout.preferredWidth: implicitWidth
                    Layout.preferredHeight: 18
                    kind: root.record.kind
                }
                Text {
                    objectName: "profile_detail"
                    Layout.fillWidth: true
                    text: OfflineScreenRules.row_detail(root.record)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }
        }
    }
}

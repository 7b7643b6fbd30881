pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Offline screen's left column: the search over the profiles, the
// notice while no profile exists at all, and the list of rows (group
// headings, modpacks with their variants, the other profiles), which
// scrolls. The rows' order and the search's matches are the service's.
Rectangle {
    id: root

    color: ThemeColours.surface_header

    Rectangle {
        objectName: "list_panel_rule"
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: ThemeColours.hover
    }

    ColumnLayout {
        x: 8
        y: 8
        width: root.width - 16
        height: root.height - 16
        spacing: 4

        Field {
            objectName: "profile_search"
            Layout.fillWidth: true
            icon: "search"
            placeholder: qsTranslate("OfflineScreen", "Search profiles")
            text: OfflineBridge.search_text
            onEdited: (typed) => OfflineBridge.search_changed(typed)
        }

        Text {
            objectName: "no_profiles_notice"
            visible: OfflineBridge.profile_count === 0
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTranslate("OfflineScreen", "No offline profiles yet. Create one to start DayZ with a set of mods and no server.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Flickable {
                id: view
                objectName: "profile_list_view"
                anchors.fill: parent
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width - (bar.needed ? 14 : 0)
                contentHeight: Math.max(height, rows.implicitHeight)

                Column {
                    id: rows
                    width: view.contentWidth

                    Repeater {
                        model: OfflineBridge.profile_rows
                        delegate: ProfileListRow {
                            width: rows.width
                            height: implicitHeight
                        }
                    }
                }
            }
            PanelScrollBar {
                id: bar
                view: view
                vertical: true
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
            }
        }
    }
}

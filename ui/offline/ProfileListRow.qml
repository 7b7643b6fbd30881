pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One row of the profile list: a profile (44 px, hover and selection
// background, a click opens it) or a group's heading (28 px, no reaction).
Item {
    id: root

    required property profileListRow record
    required property int index

    readonly property bool profile: record.section === ProfileSection.Profile

    objectName: "profile_row_" + index
    implicitHeight: profile ? 44 : 28

    Rectangle {
        objectName: "profile_row_background"
        anchors.fill: parent
        radius: 4
        color: !root.profile ? "transparent"
             : root.record.selected ? WindowTheme.highlight
             : area.containsMouse ? ThemeColours.hover : "transparent"
    }

    ClickArea {
        id: area
        objectName: "profile_row_area"
        anchors.fill: parent
        enabled: root.profile
        Accessible.role: Accessible.Button
        Accessible.name: root.record.name
        onClicked: OfflineBridge.select_profile(root.index)
    }

    BoundLoader {
        anchors.fill: parent
        active: root.profile
        sourceComponent: ProfileRowContent {
            record: root.record
            index: root.index
        }
    }
    BoundLoader {
        anchors.fill: parent
        active: !root.profile
        sourceComponent: ProfileSectionHead {
            section: root.record.section
        }
    }
}

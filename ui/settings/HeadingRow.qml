pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The heading at the top of a Settings section's block: the section's name
// in 28 px and 4 px under it, and, for Launching and Server groups, the
// section's button at the right end.
Item {
    id: root

    property int index: 0
    property string button_icon: ""
    property string button_text: ""

    signal pressed

    implicitHeight: 32

    // Opaque, in the page's colour: the software renderer gathers the area
    // of every changed node that isn't opaque into one dirty region, and a
    // keystroke of the search moves, hides or brings back most rows.
    Rectangle {
        width: root.width
        height: root.height
        color: ThemeColours.page_background
    }

    RowLayout {
        width: root.width
        height: 28
        spacing: 8

        SettingsHeading {
            objectName: "heading_name"
            section: root.index
            Layout.preferredHeight: 28
        }
        Item {
            Layout.fillWidth: true
        }
        SettingsButton {
            objectName: "heading_button"
            visible: root.button_text !== ""
            icon: root.button_icon
            text: root.button_text
            onClicked: root.pressed()
        }
    }
}

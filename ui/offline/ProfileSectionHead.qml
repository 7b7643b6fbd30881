pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The heading of a group of the profile list: "Modpacks and variants", or
// "Standalone" for the other profiles.
Item {
    id: root

    property int section: ProfileSection.OthersHead

    Text {
        objectName: "section_head_text"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.section === ProfileSection.ModpacksHead ? qsTranslate("OfflineScreen", "Modpacks and variants")
                                                           : qsTranslate("OfflineScreen", "Standalone")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
}

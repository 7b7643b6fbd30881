pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A listing's name with the marks beside it: the country, a lock when the
// server needs a password and "Saved" when it is one of the user's saved
// servers. The name gives up its room to the marks and ends in an ellipsis
// instead, so the marks always show (DiscoverScreenRules.name_room). Laid
// out without the shaper's extras, as the rows' other texts are.
Row {
    id: root

    property discoverRow row
    // The width the line may take.
    property real avail_width: 0

    readonly property bool country_shown: row.country !== ""
    readonly property real name_room: DiscoverScreenRules.name_room(
        avail_width, country_shown, row.passworded, row.saved)
    readonly property alias name_width: name.width

    spacing: 6
    height: Math.max(18, name.implicitHeight)

    // Nearly every listing names its country: the tag is made with the
    // line and only hidden, not made anew in each row a search brings into
    // view.
    CountryTag {
        objectName: "name_country"
        visible: root.country_shown
        anchors.verticalCenter: parent.verticalCenter
        code: root.row.country
        flag_index: root.row.flag
    }
    Text {
        id: name
        objectName: "listing_name"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.name_room)
        text: DiscoverScreenRules.one_line(root.row.name)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 13
        font.preferShaping: false
        font.weight: Font.DemiBold
        color: ThemeColours.text
    }
    BoundLoader {
        objectName: "name_lock"
        active: root.row.passworded
        visible: active
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Icon {
            name: "lock"
            size: 13
            color: ThemeColours.text_muted
        }
    }
    BoundLoader {
        objectName: "name_saved"
        active: root.row.saved
        visible: active
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: SavedBadge {}
    }
}

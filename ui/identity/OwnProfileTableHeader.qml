pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The header row of the Identity page's table of the servers and groups
// that use a profile folder of their own. The page gives it the column's
// width; only "Folder" follows it.
Item {
    id: root

    implicitWidth: 960
    implicitHeight: 32
    height: 32

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    component HeaderText: Text {
        y: Math.round((32 - height) / 2)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
    }

    HeaderText {
        objectName: "own_profile_header_uses"
        x: 8
        width: 200
        text: qsTranslate("IdentityScreen", "Uses its own profile")
    }
    HeaderText {
        objectName: "own_profile_header_kind"
        x: 220
        width: 110
        text: qsTranslate("IdentityScreen", "Kind")
    }
    HeaderText {
        objectName: "own_profile_header_folder"
        x: 340
        width: Math.max(0, root.width - 340)
        text: qsTranslate("IdentityScreen", "Folder")
    }
}

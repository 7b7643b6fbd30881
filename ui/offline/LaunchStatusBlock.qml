pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// How the open profile's last launch ended, at the foot of its page: a
// title and the explanation, amber for mods that are ready without the
// launch, red for every other end.
Rectangle {
    id: root

    property offlineOutcome outcome

    readonly property color tone: outcome.amber ? ThemeColours.warning : ThemeColours.danger

    implicitHeight: texts.implicitHeight + 24
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: root.outcome.amber ? ThemeColours.warning
                                     : (WindowTheme.light ? "#CC3645" : "#DB5C5C")

    Column {
        id: texts
        x: 12
        y: 12
        width: Math.max(0, root.width - 24)
        spacing: 2

        Text {
            objectName: "outcome_title"
            width: parent.width
            text: root.outcome.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.tone
        }
        Text {
            objectName: "outcome_detail"
            width: parent.width
            text: root.outcome.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
    }
}

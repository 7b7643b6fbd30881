pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The typed colour of the slot in OverlayBridge.custom_colour_for. Enter or
// "Use it" sends the text as it stands (the service checks it) and closes
// the row; the text lives in the bridge, so switching slots keeps it.
Row {
    id: root

    function use_it() {
        OverlayBridge.set_custom_colour(OverlayBridge.custom_colour_for,
                                        OverlayBridge.custom_colour_text);
        OverlayBridge.custom_colour_for = ColourSlot.None;
    }

    height: 28
    spacing: 8

    Text {
        width: 122
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: qsTranslate("OverlayScreen", "Colour, as #RRGGBB")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
    }
    Field {
        objectName: "custom_colour_field"
        anchors.verticalCenter: parent.verticalCenter
        width: 100
        compact: true
        mono: true
        max_length: 64
        text: OverlayBridge.custom_colour_text
        onEdited: (typed) => OverlayBridge.custom_colour_text = typed
        onAccepted: root.use_it()
    }
    Button {
        objectName: "custom_colour_use"
        anchors.verticalCenter: parent.verticalCenter
        text: qsTranslate("OverlayScreen", "Use it")
        onClicked: root.use_it()
    }
}

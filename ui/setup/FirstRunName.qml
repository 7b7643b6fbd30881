pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Step 1: the name other players see, typed into SetupBridge; a name past
// the limit shows its error and doesn't move on. Before Steam is seen, a
// line says the name waits for the Steam account.
Column {
    id: root

    signal move_on

    readonly property bool fits: FirstRunRules.name_fits(SetupBridge.player_name)

    spacing: 6

    Text {
        text: qsTranslate("FirstRun", "Player name")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
    Field {
        id: field
        objectName: "first_run_name"
        width: root.width
        text: SetupBridge.player_name
        placeholder: qsTranslate("FirstRun", "Survivor")
        error: !root.fits
        onEdited: (text) => SetupBridge.player_name = text
        onAccepted: root.move_on()
        Component.onCompleted: field.take_focus()
    }
    BoundLoader {
        active: !root.fits
        width: root.width
        sourceComponent: ErrorLine {
            objectName: "name_error"
            text: FirstRunRules.name_line(SetupBridge.player_name, SetupBridge.name_taken_over,
                                          SetupBridge.other_name_count)
        }
    }
    BoundLoader {
        active: root.fits
        width: root.width
        sourceComponent: Caption {
            objectName: "name_hint"
            text: FirstRunRules.name_line(SetupBridge.player_name, SetupBridge.name_taken_over,
                                          SetupBridge.other_name_count)
        }
    }
    BoundLoader {
        active: SetupBridge.name_waits
        visible: active
        width: root.width
        sourceComponent: Caption {
            objectName: "name_waits_hint"
            text: FirstRunRules.name_waits_line()
        }
    }
}

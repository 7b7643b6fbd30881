pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Step 0's choice: how dates, times and numbers are written, with an
// example in the chosen style (the setup service's answer).
Column {
    id: root

    spacing: 6

    Text {
        text: qsTranslate("FirstRun", "Dates, times and numbers")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
    DropDown {
        objectName: "format_choice"
        width: root.width
        entries: SetupBridge.format_choices
        current: SetupBridge.chosen_format
        onChosen: (index) => SetupBridge.set_date_format(index)
    }
    Text {
        objectName: "format_sample"
        text: SetupBridge.format_sample
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }
}

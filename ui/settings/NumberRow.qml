pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A Settings row whose value is a whole number of the whole PC: the title
// with its This PC tag, the rule as its note, and the number field. The
// field commits its text with the row's setting; the note warns while the
// settings service says it had to limit this row's number.
SettingRow {
    id: root

    // The setting, a TextSetting, for SettingsBridge.set_text.
    required property int setting_id
    property string value: ""
    property string unit: ""
    property bool disabled: false
    // The notice that names this row (a ClampedRow).
    property int clamp: ClampedRow.None

    pc: true
    warn: clamp !== ClampedRow.None && SettingsBridge.clamped_row === clamp

    Num {
        objectName: "number_field"
        text: root.value
        unit: root.unit
        disabled: root.disabled
        name: root.title
        onCommitted: (text) => SettingsBridge.set_text(root.setting_id, text)
    }
}

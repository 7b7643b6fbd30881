pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The question before quitting while mods download.
Item {
    ShellLayer {
        objectName: "layer_QuitPanel"
        when: TrayBridge.downloading_count > 0
        sourceComponent: QuitPanel {}
    }
}

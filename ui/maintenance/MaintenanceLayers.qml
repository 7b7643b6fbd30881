pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Maintenance screen's panels over the main window: cleaning up, and
// moving the program's files (MaintenanceBridge.move_state).
Item {
    ShellLayer {
        objectName: "layer_CleanPanel"
        when: MaintenanceBridge.clean_panel_open
        sourceComponent: CleanPanel {}
    }
    ShellLayer {
        objectName: "layer_MovePanel"
        when: MaintenanceBridge.move_state !== MoveState.None
        sourceComponent: MovePanel {}
    }
}

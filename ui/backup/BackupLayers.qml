pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Backup screen's panels over the main window, by
// BackupBridge.panel_state.
Item {
    ShellLayer {
        objectName: "layer_ExportPanel"
        when: BackupBridge.panel_state === BackupState.Export
        sourceComponent: ExportPanel {}
    }
    ShellLayer {
        objectName: "layer_ImportPanel2"
        when: BackupBridge.panel_state === BackupState.ImportPreview
        sourceComponent: ImportPanel2 {}
    }
    ShellLayer {
        objectName: "layer_ImportFailPanel"
        when: BackupBridge.panel_state === BackupState.ImportFailed
        sourceComponent: ImportFailPanel {}
    }
}

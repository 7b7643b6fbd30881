pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Offline screen's panels over the main window, by
// OfflineBridge.open_panel.
Item {
    ShellLayer {
        objectName: "layer_PickPanel"
        when: OfflineBridge.open_panel === OfflinePanel.ModPicker
        sourceComponent: PickPanel {}
    }
    ShellLayer {
        objectName: "layer_SharePanelOff"
        when: OfflineBridge.open_panel === OfflinePanel.Share
        sourceComponent: SharePanelOff {}
    }
    ShellLayer {
        objectName: "layer_DeletePanelOff"
        when: OfflineBridge.open_panel === OfflinePanel.Delete
        sourceComponent: DeletePanelOff {}
    }
    ShellLayer {
        objectName: "layer_ImportReviewPanel"
        when: OfflineBridge.open_panel === OfflinePanel.ImportReview
        sourceComponent: ImportReviewPanel {}
    }
    ShellLayer {
        objectName: "layer_DiscardPanel"
        when: OfflineBridge.open_panel === OfflinePanel.Discard
        sourceComponent: DiscardPanel {}
    }
}

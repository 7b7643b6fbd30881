pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Offline screen's panels over the main window, by
// OfflineBridge.open_panel.
Item {
    ShellLayer {
        objectName: "layer_PickPanel"
        when: OfflineBridge.open_panel === OfflinePanel.ModPicker
        sourceComponent: NotBuiltYet.pick_panel
    }
    ShellLayer {
        objectName: "layer_SharePanelOff"
        when: OfflineBridge.open_panel === OfflinePanel.Share
        sourceComponent: NotBuiltYet.share_panel_off
    }
    ShellLayer {
        objectName: "layer_DeletePanelOff"
        when: OfflineBridge.open_panel === OfflinePanel.Delete
        sourceComponent: NotBuiltYet.delete_panel_off
    }
    ShellLayer {
        objectName: "layer_ImportReviewPanel"
        when: OfflineBridge.open_panel === OfflinePanel.ImportReview
        sourceComponent: NotBuiltYet.import_review_panel
    }
}

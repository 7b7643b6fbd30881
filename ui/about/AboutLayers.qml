pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The About page's panel (UpdatesBridge.about_panel) and the funding
// notice over the main window.
Item {
    ShellLayer {
        objectName: "layer_LicencesPanel"
        when: UpdatesBridge.about_panel === AboutPanel.Licences
        sourceComponent: LicencesPanel {}
    }
    ShellLayer {
        objectName: "layer_FundingPanel"
        when: FundingBridge.funding_notice_shown
        sourceComponent: FundingPanel {}
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The first-run flow and the guided tour over the main window.
Item {
    ShellLayer {
        objectName: "layer_FirstRun"
        when: SetupBridge.first_run_open
        sourceComponent: FirstRun {}
    }
    ShellLayer {
        objectName: "layer_TourLayer"
        when: TourBridge.tour_step > 0
        sourceComponent: TourLayer {}
    }
}

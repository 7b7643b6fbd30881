pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// How often the saved servers are refreshed: "Every" and the interval.
Row {
    id: root

    property int interval: 0

    spacing: 4
    height: 24

    ServersStatusText {
        text: qsTranslate("MainWindow", "Every")
    }
    ServersStatusText {
        objectName: "interval_value"
        quiet: false
        text: qsTranslate("MainWindow", "{} s").replace("{}", () => String(root.interval))
    }
}

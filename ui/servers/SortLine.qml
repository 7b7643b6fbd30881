pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The order the saved servers are listed in: "Sorted by" and its phrase.
Row {
    id: root

    property int sort_key: 0
    property bool descending: false

    spacing: 4
    height: 24

    ServersStatusText {
        text: qsTranslate("MainWindow", "Sorted by")
    }
    ServersStatusText {
        objectName: "sort_order_text"
        quiet: false
        text: Words.words_sort_order_name(root.sort_key, root.descending)
    }
}

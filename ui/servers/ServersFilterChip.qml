pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The chip of one filter that is on: drawn filled, with a close mark; a
// click asks the list service to drop the filter, and the chip goes only
// when the list service publishes the cleared filter.
ChipButton {
    on: true
    trailing_icon: "close"
    tip: qsTranslate("MainWindow", "Remove this filter")
}

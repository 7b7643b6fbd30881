pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnik

// The shown listings as cards: `columns` cards of `card_width` to a row, 16
// px from the list area's edges and 12 px apart, in a grid that makes only
// the cards in view. The gestures are the rows': a click selects the
// listing, a double click selects it and runs the row menu's first entry,
// a right press selects it and opens the row menu at the pointer.
GridView {
    id: root

    property int columns: 1
    property real card_width: 300

    signal selected_by_click
    signal focus_requested

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 16
    leftMargin: 16
    bottomMargin: 16
    cellWidth: card_width + 12
    cellHeight: 186 + 12
    model: DiscoverBridge.rows
    reuseItems: true
    cacheBuffer: 0

    ScrollBar.vertical: ScrollBar {}

    delegate: DCard {
        id: card

        required property int index
        required property discoverRow record

        objectName: "discover_card_" + index
        width: root.card_width
        row: record

        onClicked: {
            DiscoverBridge.select_row(index);
            root.selected_by_click();
            root.focus_requested();
        }
        onDouble_clicked: {
            DiscoverBridge.select_row(index);
            DiscoverBridge.listing_action(DiscoverListingAction.Launch);
        }
        onRight_clicked: (x, y) => {
            const at = card.mapToItem(null, x, y);
            DiscoverBridge.open_row_menu(index, at.x, at.y);
            root.focus_requested();
        }
    }

    SelectionInView {
        index: DiscoverBridge.selected_position
        count: root.count
        onShow: at => root.positionViewAtIndex(at, GridView.Contain)
    }
}

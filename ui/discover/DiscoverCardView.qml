pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnik

// The shown listings as cards: `columns` cards of `card_width` to a row, 16
// px from the list area's edges and 12 px apart, in a list of rows of cards
// that makes only the rows in view. The gestures are the rows': a click
// selects the listing, a double click selects it and runs the row menu's
// first entry, a right press selects it and opens the row menu at the
// pointer.
//
// A list of rows rather than a grid: this Qt's GridView makes every card
// that scrolls in anew and drops every one that scrolls out, where a
// ListView reuses the items of a row that left for the one that comes
// (DiscoverCardRows). Each row is drawn as one picture over the page's own
// colour, so a scrolled frame moves a handful of pictures instead of the
// dozen items of every card in view.
//
// It answers as a view of the listings: `count` is theirs, and
// `itemAtIndex` gives a listing's card.
Item {
    id: root

    property int columns: 1
    property real card_width: 300

    property alias contentY: list.contentY
    readonly property alias contentHeight: list.contentHeight
    readonly property int count: DiscoverBridge.rows.count

    signal selected_by_click
    signal focus_requested

    // The card of the listing at `index` while its row is made, else null:
    // the list hands back its row as a plain Item, so the card is found
    // among the row's children by the name each card carries.
    function itemAtIndex(index: int): Item {
        const line = list.itemAtIndex(Math.floor(index / root.columns));
        if (!line)
            return null;
        const name = "discover_card_" + index;
        const children = line.children;
        for (let i = 0; i < children.length; ++i)
            if (children[i].objectName === name)
                return children[i];
        return null;
    }

    ListView {
        id: list
        objectName: "discover_card_rows"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        reuseItems: true
        cacheBuffer: 0
        model: DiscoverCardRows {
            listings: DiscoverBridge.rows
            columns: root.columns
        }

        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: line

            required property int index

            width: list.width
            height: 186 + 12
            // Drawn once into a picture as its cards are bound, and the
            // picture moved as the list scrolls; opaque in the page's own
            // colour, so that nothing under it is drawn or blended.
            layer.enabled: true

            Rectangle {
                width: line.width
                height: line.height
                color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
            }

            Repeater {
                id: cards
                model: root.columns
                delegate: DCard {
                    id: card

                    required property int index
                    readonly property int at: line.index * root.columns + index

                    objectName: "discover_card_" + at
                    visible: place.valid
                    x: 16 + index * (root.card_width + 12)
                    width: root.card_width
                    row: place.record

                    DiscoverRowAt {
                        id: place
                        listings: DiscoverBridge.rows
                        index: card.at
                    }

                    onClicked: {
                        DiscoverBridge.select_row(card.at);
                        root.selected_by_click();
                        root.focus_requested();
                    }
                    onDouble_clicked: {
                        DiscoverBridge.select_row(card.at);
                        DiscoverBridge.listing_action(DiscoverListingAction.Launch);
                    }
                    onRight_clicked: (x, y) => {
                        const at = card.mapToItem(null, x, y);
                        DiscoverBridge.open_row_menu(card.at, at.x, at.y);
                        root.focus_requested();
                    }
                }
            }
        }
    }

    SelectionInView {
        index: DiscoverBridge.selected_position
        count: root.count
        onShow: at => list.positionViewAtIndex(Math.floor(at / root.columns), ListView.Contain)
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The Help search's matches: how many topics mention the query, then one
// card per match; a card opens its topic. The cards are made as they
// scroll into view, so that a keystroke that finds many makes only those
// the page shows.
Item {
    id: root

    readonly property real column_width: HelpRules.column_width(root.width)

    // The cards' four faces, loaded (by reading their heights) with the
    // list, which the page makes between its first frames, rather than by
    // the first search's cards in their frame.
    readonly property real faces_loaded: heading_face.height + title_face.height
                                         + excerpt_face.height + match_face.height
    FontMetrics {
        id: heading_face
        font.family: "Inter"
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    FontMetrics {
        id: title_face
        font.family: "Inter"
        font.pixelSize: 13
    }
    FontMetrics {
        id: excerpt_face
        font.family: "Inter"
        font.pixelSize: 12
        font.preferShaping: false
    }
    FontMetrics {
        id: match_face
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }

    // Makes a page of cards for blank matches and keeps them for the first
    // search, which binds them to its matches as any later search does: the
    // first cards made, each made anew, took half that keystroke's frame.
    function make_cards() {
        HelpBridge.hold_blank_matches(true, 32);
        list.forceLayout();
        HelpBridge.hold_blank_matches(false, 0);
        list.forceLayout();
    }

    // Opaque, in the page's colour: the software renderer gathers the area
    // of every node that changes and isn't opaque into one dirty region, and
    // the search puts the whole body away or brings it back at a keystroke.
    Rectangle {
        anchors.fill: parent
        color: ThemeColours.page_background
    }

    ListView {
        id: list
        objectName: "help_matches_view"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The count stands above the first card, in the margin, and scrolls
        // with the cards (a view's own header is made in a context that
        // Qt 6.4 refuses to a bound component). It is put in the cards'
        // content item: a list view keeps an item declared in it as its own
        // child, and there the margin put it above the view, out of sight.
        topMargin: 16 + count_line.height + 8
        spacing: 8
        // No card is made beyond what shows: each keystroke lays out every
        // card the list holds.
        cacheBuffer: 0
        reuseItems: true
        model: HelpBridge.matches
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: list.contentHeight + list.topMargin > list.height ? QQC.ScrollBar.AlwaysOn
                                                                      : QQC.ScrollBar.AlwaysOff
        }

        Caption {
            id: count_line
            objectName: "match_count"
            parent: list.contentItem
            x: 20
            y: -height - 8
            width: root.column_width
            text: qsTranslate("HelpScreen", "%n topics mention “{}”", "", HelpBridge.matching_topics)
                  .replace("{}", () => HelpBridge.query)
        }

        delegate: MatchRow {
            required property helpMatch record
            x: 20
            width: root.column_width
            hit: record
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One section's block on the Settings page: its heading and rows one under
// the other. The search hides and shows rows on every keystroke, and making
// a row takes longer than a frame allows: each row's loader keeps the row
// it made while the search hides it and puts the same row back (`keep`),
// holding it in its place meanwhile (`hold`): the clear that brings back
// every row then enables them, where putting each back from the loader's
// shelf showed, added to the drawing and walked every part of every row.
// A row wholly outside the scroll area is drawn at opacity 0 (the band):
// the software renderer draws the icons (shapes) of a row that its clip
// leaves out over whatever lies there, the header and the window's title.
// Opacity, unlike `visible`, keeps the row's place in the page. The page's
// SettingsLayout places the block's parts; the block itself stays at the
// page's top, so its coordinates are the page's.
Item {
    id: root

    // The scroll area the block lies in.
    property Flickable view: null
    // The room above the block's heading, its first part.
    property real top_padding: 32

    // A band of the block (from `top`, `height` tall) reaches into the
    // scroll area; a tall row asks it of its own parts.
    function band_shown(top: real, height: real): bool {
        return !isFinite(band.height) || (top + height > band.top
                                          && top < band.top + band.height);
    }

    Item {
        objectName: "block_padding"
        width: 1
        height: root.top_padding
    }

    SettingsBand {
        id: band
        block: root
        top: root.view ? root.view.contentY - root.y : 0
        height: root.view ? root.view.height : Infinity
    }

    Component.onCompleted: {
        for (let i = 0; i < root.children.length; ++i) {
            const loader = root.children[i] as BoundLoader;
            if (loader) {
                loader.keep = true;
                loader.hold = true;
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// Keeps Tab and Shift+Tab inside `area` while `active`: what lies under a
// panel or the first run stays in the window's chain, so a Tab that takes
// the keyboard out of the area goes on round to the area's next (or
// previous) control instead. `rest` has the keyboard when the area holds
// no control that takes it; its own Tab goes to `move`, since a Tab that
// no control takes starts from the window's first control.
Item {
    id: root

    required property Item area
    required property Item rest
    property bool active: true

    // Whether `item` is `outer` or inside it.
    function within(item, outer) {
        for (let at = item; at; at = at.parent)
            if (at === outer)
                return true;
        return false;
    }
    // From `from`, the area's next (or previous) control that takes the
    // keyboard gets it, round from the last to the first; `rest` when the
    // area has none.
    function focus_next(from, forward) {
        let item = from;
        for (let i = 0; i < 1000; ++i) {
            item = item.nextItemInFocusChain(forward);
            if (!item || item === from)
                break;
            if (root.within(item, root.area)) {
                item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                return;
            }
        }
        root.rest.forceActiveFocus();
    }
    // A Tab the area's own keys took.
    function move(forward) {
        root.focus_next(root.Window.activeFocusItem ?? root.rest, forward);
    }

    // The area's control that had the keyboard last.
    property Item last_focused: null
    // A control that takes Tab itself (a button, a field) moves the keyboard
    // by the window's whole chain: when that takes it out of the area, it
    // comes back in.
    Connections {
        target: root.Window.window
        enabled: root.active
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            if (!item)
                return;
            if (item === root.rest || root.within(item, root.area)) {
                root.last_focused = item;
                return;
            }
            // A list the area opened (a drop-down's) has the keyboard in
            // the window's overlay, and hands it back as it closes.
            if (root.within(item, root.QQC.Overlay.overlay))
                return;
            const from = root.last_focused;
            // The keyboard sent from `rest` elsewhere (a closing panel's
            // page taking it) is left where it went.
            if (!from || !root.within(from, root.area))
                return;
            // A focus scope that Tab reached hands the keyboard on inside it.
            const forward = root.within(item, from.nextItemInFocusChain(true));
            root.last_focused = null;
            // Once the window has finished its own move.
            Qt.callLater(root.come_back, item, forward);
        }
    }
    function come_back(outside, forward) {
        const now = root.Window.activeFocusItem;
        // Meanwhile back in the area (a closing list hands the keyboard
        // back through the window's root) is where it should be.
        if (root.within(now, root.area))
            return;
        if (now === outside || root.within(now, outside))
            root.focus_next(outside, forward);
    }
}

pragma ComponentBehavior: Bound
import QtQuick

// Asks its list to scroll the selected item into view when the arrow keys
// have moved the selection, so a keyboard user sees the item they are on:
// on a step of one item, and on a selection of one from none or from
// several (the arrows then pick one, which may lie anywhere). A selection
// that jumps further (a sort, a search, a refresh) leaves the view where
// the user put it; one made by a click is in view already.
QtObject {
    id: rule

    // The selected item's index in the list, -1 while none or several are.
    required property int index
    // The list's items, so that an index the list doesn't have yet is left.
    required property int count

    signal show(int at)

    property int last: -1

    onIndexChanged: {
        const from = rule.last;
        rule.last = rule.index;
        const step = rule.index - from;
        if ((step === 1 || step === -1 || from < 0) && rule.index >= 0 && rule.index < rule.count)
            rule.show(rule.index);
    }
    Component.onCompleted: rule.last = rule.index
}

pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Shows `tip` in the window's single tooltip (TooltipState) while `hovered`,
// 4 px below `target`; an empty text hides it. Leaving clears the tooltip
// only while it still shows this tip, so a tooltip that another widget set
// meanwhile stays.
QtObject {
    id: rule

    property Item target: null
    property string tip: ""
    property bool hovered: false
    // The text this rule put in the tooltip, so that a tip that changes
    // under the pointer (a label that flips on click) doesn't stay.
    property string shown: ""

    function update() {
        if (!rule.target)
            return;
        if (rule.hovered && rule.tip !== "") {
            const corner = rule.target.mapToItem(null, 0, 0);
            TooltipState.text = rule.tip;
            TooltipState.x = corner.x;
            TooltipState.y = corner.y + rule.target.height + 4;
            rule.shown = rule.tip;
        } else {
            if (rule.shown !== "" && TooltipState.text === rule.shown)
                TooltipState.text = "";
            rule.shown = "";
        }
    }

    onHoveredChanged: update()
    onTipChanged: if (rule.hovered || rule.shown !== "") update()
}

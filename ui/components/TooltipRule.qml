import QtQuick
import Tarnik

// Shows `tip` in the window's single tooltip while `hovered`, 4 px below
// `target`. The window carries the tooltip as its properties `tooltip_text`,
// `tooltip_x` and `tooltip_y` (window coordinates of its top-left corner); an
// empty text hides it. Leaving clears the tooltip only while it still shows
// this tip, so a tooltip that another widget set meanwhile stays.
QtObject {
    id: rule

    property Item target: null
    property string tip: ""
    property bool hovered: false
    // The text this rule put in the window's tooltip, so that a tip that
    // changes under the pointer (a label that flips on click) doesn't stay.
    property string shown: ""

    function update() {
        const win = rule.target ? rule.target.Window.window : null;
        if (!win || win.tooltip_text === undefined)
            return;
        if (rule.hovered && rule.tip !== "") {
            const corner = rule.target.mapToItem(null, 0, 0);
            win.tooltip_text = rule.tip;
            win.tooltip_x = corner.x;
            win.tooltip_y = corner.y + rule.target.height + 4;
            rule.shown = rule.tip;
        } else {
            if (rule.shown !== "" && win.tooltip_text === rule.shown)
                win.tooltip_text = "";
            rule.shown = "";
        }
    }

    onHoveredChanged: update()
    onTipChanged: if (rule.hovered || rule.shown !== "") update()
}

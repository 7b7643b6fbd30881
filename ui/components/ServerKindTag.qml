pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The tag naming a server's kind (PvE, PvP, ...), in the kind's colour,
// drawn by one item (OutlinedTag).
OutlinedTag {
    id: root

    property real kind: 0

    function server_kind_color(k) {
        const light = WindowTheme.light;
        if (Math.abs(k - ServerKind.PvE) < 1e-6)
            return light ? "#17703E" : "#57C784";
        if (Math.abs(k - ServerKind.PvP) < 1e-6)
            return light ? "#B4293A" : "#F2797C";
        if (Math.abs(k - ServerKind.PvPZones) < 1e-6)
            return light ? "#9A4F0C" : "#F0A15A";
        if (Math.abs(k - ServerKind.WeekendPvP) < 1e-6)
            return light ? "#6C45B8" : "#C3A6F5";
        return light ? "#1B64A6" : "#6FB8EF";
    }

    tag_color: server_kind_color(kind)
    text: Words.words_kind_name(root.kind)
}

import QtQuick
import Tarnik

// The entries of a saved server's action menu, for the selected server: the
// same twelve entries every time, with Website and Discord available only
// when its Discover listing gives them, and entry 9 editing the user's own
// listing or offering to add one. Choosing entry n (1 to 11) sends the row
// action n; entry 0 launches the row.
QtObject {
    id: menu

    property bool has_website: false
    property bool has_discord: false
    property bool own_listing: false

    function entry(icon, shortcut, label, hint, danger, enabled) {
        return { icon: icon, shortcut: shortcut, label: label, hint: hint, danger: danger,
                 enabled: enabled };
    }

    // Rebuilt whenever one of the three flags (or the language) changes.
    readonly property var entries: [
        entry("play", qsTranslate("MainWindow", "Enter"), qsTranslate("MainWindow", "Launch"),
              "", false, true),
        entry("upd", "", qsTranslate("MainWindow", "Update mods"), "", false, true),
        entry("refresh", "", qsTranslate("MainWindow", "Refresh"), "", false, true),
        entry("copy", "", qsTranslate("MainWindow", "Copy address"), "", false, true),
        entry("edit", "", qsTranslate("MainWindow", "Edit"), "", false, true),
        entry("share", "", qsTranslate("MainWindow", "Share link"), "", false, true),
        entry("export", "", qsTranslate("MainWindow", "Export"), "", false, true),
        entry("web", "", qsTranslate("MainWindow", "Website"),
              qsTranslate("MainWindow", "no website set"), false, menu.has_website),
        entry("chat", "", qsTranslate("MainWindow", "Discord"),
              qsTranslate("MainWindow", "no Discord set"), false, menu.has_discord),
        menu.own_listing
            ? entry("edit", "", qsTranslate("MainWindow", "Edit Discover listing"), "", false, true)
            : entry("addd", "", qsTranslate("MainWindow", "Add to Discover"), "", false, true),
        entry("bell", "", qsTranslate("MainWindow", "Address changes…"), "", false, true),
        entry("trash", qsTranslate("MainWindow", "Del"), qsTranslate("MainWindow", "Remove"), "",
              true, true)
    ]
}

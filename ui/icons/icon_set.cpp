/*
 * Holds the interface's pictograms as SVG path data in one constant table and answers lookups by
 * name or by index. icon_picture asks for a path by name, takes an empty answer as an unknown
 * icon, and passes the path with the filled or outline choice to the code that draws it. That
 * choice is kept apart from the table, in a short list of names, so two entries can share one path
 * and still look different. Nothing here changes after compilation, so the functions need no lock
 * and no order of calls, even when pictures are drawn on several render threads.
 */
#include "ui/icons/icon_set.hpp"

#include <array>
#include <string_view>

namespace tarnik::ui {

namespace {

// One row of the table. Both views point at string literals, which live as long as the program, so
// a row owns nothing and can be built at compile time.
struct IconEntry {
    // Matched byte for byte, case included. It has to be unique, because a lookup stops at the
    // first row that fits.
    std::string_view name;
    // The value of an SVG path's d attribute. icon_picture_draw puts it between single quotes
    // without escaping, so it must hold no quote or markup character.
    std::string_view path;
};

// Every pictogram of the interface, drawn on a 24 × 24 grid with the origin
// at the top left. Looked up in this order.
constexpr std::array<IconEntry, 76> icon_table{{
    {"search", "M4 11a7 7 0 1 0 14 0a7 7 0 1 0 -14 0M20 20l-3.5-3.5"},
    {"plus", "M12 5v14M5 12h14"},
    {"refresh", "M20 11a8 8 0 1 0-2.3 5.7M20 4v7h-7"},
    {"sort", "M7 4v16M3 16l4 4 4-4M17 20V4M13 8l4-4 4 4"},
    {"filter", "M4 5h16l-6 8v6l-4-2v-4z"},
    {"cards", "M5 4h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM14 4h5a1 1 0 "
              "0 1 1 1v5a1 1 0 0 1-1 1h-5a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM5 13h5a1 1 0 0 1 1 1v5a1 "
              "1 0 0 1-1 1H5a1 1 0 0 1-1-1v-5a1 1 0 0 1 1-1zM14 13h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 "
              "1h-5a1 1 0 0 1-1-1v-5a1 1 0 0 1 1-1z"},
    {"list", "M8 6h12M8 12h12M8 18h12M4 6h.01M4 12h.01M4 18h.01"},
    {"lock", "M7 11h10a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2v-5a2 2 0 0 1 2-2zM8 11V8a4 4 "
             "0 0 1 8 0v3"},
    {"sun", "M8 12a4 4 0 1 0 8 0a4 4 0 1 0 -8 0M12 2v2M12 20v2M2 12h2M20 12h2M5 5l1.5 1.5M17.5 "
            "17.5 19 19M5 19l1.5-1.5M17.5 6.5 19 5"},
    {"moon", "M20 14.5A8 8 0 0 1 9.5 4 8 8 0 1 0 20 14.5z"},
    {"play", "M7 5l12 7-12 7z"},
    {"play-o", "M7 5l12 7-12 7z"},
    {"servers", "M5.5 4h13a1.5 1.5 0 0 1 1.5 1.5v4a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 4 "
                "9.5v-4A1.5 1.5 0 0 1 5.5 4zM5.5 13h13a1.5 1.5 0 0 1 1.5 1.5v4a1.5 1.5 0 0 1-1.5 "
                "1.5h-13A1.5 1.5 0 0 1 4 18.5v-4A1.5 1.5 0 0 1 5.5 13zM8 7.5h.01M8 16.5h.01"},
    {"discover", "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M15.5 8.5l-2 5-5 2 2-5z"},
    {"mods", "M12 3l8 4.5v9L12 21l-8-4.5v-9zM12 12l8-4.5M12 12v9M12 12 4 7.5"},
    {"identity", "M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0M4 21a8 8 0 0 1 16 0"},
    {"offline",
     "M5 4h14a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2zM8 20h8M12 16v4"},
    {"settings", "M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9l2.1 "
                 "2.1M17 17l2.1 2.1M4.9 19.1 7 17M17 7l2.1-2.1"},
    {"backup", "M5 6a7 3 0 1 0 14 0a7 3 0 1 0 -14 0M5 6v6c0 1.7 3.1 3 7 3s7-1.3 7-3V6M5 12v6c0 1.7 "
               "3.1 3 7 3s7-1.3 7-3v-6"},
    {"maint",
     "M14.5 6.5a4 4 0 0 0-5.3 5.3L4 17l3 3 5.2-5.2a4 4 0 0 0 5.3-5.3l-2.5 2.5-2.5-.5-.5-2.5z"},
    {"help", "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 "
             "1.6v.6M12 17h.01"},
    {"about", "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M12 11v6M12 7.5h.01"},
    {"chev", "M6 9l6 6 6-6"},
    {"back", "M19 12H5M11 6l-6 6 6 6"},
    {"side", "M4 5h16v14H4zM9 5v14"},
    {"up", "M12 19V5M6 11l6-6 6 6"},
    {"down", "M12 5v14M6 13l6 6 6-6"},
    {"warn",
     "M12 8v5M12 16h.01M10.3 3.9l-7 12A2 2 0 0 0 5 19h14a2 2 0 0 0 1.7-3.1l-7-12a2 2 0 0 0-3.4 0z"},
    {"copy", "M10 8h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-8a2 2 0 0 1-2-2v-8a2 2 0 0 1 2-2zM16 8V5a1 1 "
             "0 0 0-1-1H5a1 1 0 0 0-1 1v10a1 1 0 0 0 1 1h3"},
    {"edit", "M4 20h4L19 9l-4-4L4 16z"},
    {"share", "M3.5 12a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0M15.5 6a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 "
              "-5 0M15.5 18a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0M8.2 11l7.6-3.8M8.2 13l7.6 3.8"},
    {"web",
     "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M3 12h18M12 3a14 14 0 0 1 0 18M12 3a14 14 0 0 0 0 18"},
    {"chat", "M4 5h16v11H9l-5 4z"},
    {"trash", "M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13"},
    {"listi", "M9 6h11M9 12h11M9 18h11M4 6l1 1 2-2M4 12l1 1 2-2M4 18l1 1 2-2"},
    {"flag", "M5 21V4h11l-2 4 2 4H5"},
    {"bell", "M6 16V11a6 6 0 0 1 12 0v5l2 2H4zM10 21h4"},
    {"export", "M12 15V4M7 9l5-5 5 5M5 20h14"},
    {"upd", "M12 4v11M7 10l5 5 5-5M4 20h16"},
    {"addd", "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M12 8v8M8 12h8"},
    {"group", "M3 7h7l2 2h9v10H3z"},
    {"close", "M6 6l12 12M18 6 6 18"},
    {"grip", "M7.6 6a1.4 1.4 0 1 0 2.8 0a1.4 1.4 0 1 0 -2.8 0M13.6 6a1.4 1.4 0 1 0 2.8 0a1.4 1.4 0 "
             "1 0 -2.8 0M7.6 12a1.4 1.4 0 1 0 2.8 0a1.4 1.4 0 1 0 -2.8 0M13.6 12a1.4 1.4 0 1 0 2.8 "
             "0a1.4 1.4 0 1 0 -2.8 0M7.6 18a1.4 1.4 0 1 0 2.8 0a1.4 1.4 0 1 0 -2.8 0M13.6 18a1.4 "
             "1.4 0 1 0 2.8 0a1.4 1.4 0 1 0 -2.8 0"},
    {"file", "M6 3h8l4 4v14H6zM14 3v4h4M12 10v7M9 14l3 3 3-3"},
    {"tick", "M5 12l5 5 9-10"},
    {"min", "M5 12h14"},
    {"key", "M4 14a4 4 0 1 0 8 0a4 4 0 1 0 -8 0M11 11l9-9M16 6l2 2M13 9l2 2"},
    {"store", "M4 9l1.5-5h13L20 9M4 9h16v11H4zM10 20v-6h4v6"},
    {"calendar", "M5.5 5h13a1.5 1.5 0 0 1 1.5 1.5v12a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 4 "
                 "18.5v-12A1.5 1.5 0 0 1 5.5 5zM4 10h16M8 3v4M16 3v4"},
    {"eye", "M2 12s4-6 10-6 10 6 10 6-4 6-10 6S2 12 2 12zM9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0"},
    {"version", "M4 7h16M4 12h10M4 17h7M15 16a3 3 0 1 0 6 0a3 3 0 1 0 -6 0"},
    {"full", "M6 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0M14.5 9a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0M3 20a6 "
             "6 0 0 1 12 0M14 20a4.5 4.5 0 0 1 7-3.8"},
    {"dot", "M6 12a6 6 0 1 0 12 0a6 6 0 1 0 -12 0"},
    {"ring", "M6 12a6 6 0 1 0 12 0a6 6 0 1 0 -12 0"},
    {"qm", "M4 12a8 8 0 1 0 16 0a8 8 0 1 0 -16 0M9.8 9.6a2.3 2.3 0 1 1 3.2 2.1c-.6.3-1 .8-1 1.5M12 "
           "16.5h.01"},
    {"clock", "M4 12a8 8 0 1 0 16 0a8 8 0 1 0 -16 0M12 8v4l3 2"},
    {"steam", "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M12.5 10a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 "
              "0M3.5 14l5 2a2.5 2.5 0 1 0 1.5-3.5"},
    {"swap", "M4 8h14M14 4l4 4-4 4M20 16H6M10 12l-4 4 4 4"},
    {"star", "M12 4l2.4 5 5.4.6-4 3.7 1.1 5.4L12 16l-4.9 2.7 1.1-5.4-4-3.7 5.4-.6z"},
    {"link", "M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 "
             "0 5.7 5.7l1-1"},
    {"log", "M6 3h9l4 4v14H6zM14 3v5h5M9 12h7M9 16h7"},
    {"up2", "M12 19V5M6 11l6-6 6 6"},
    {"heart", "M12 20s-7-4.5-7-10a4 4 0 0 1 7-2.5A4 4 0 0 1 19 10c0 5.5-7 10-7 10z"},
    {"wand", "M4 20L15 9M14 4v3M19 9h-3M17.5 5.5l-2 2"},
    {"disk",
     "M5 6h14a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2zM7 14h.01M11 14h6"},
    {"plug", "M9 3v5M15 3v5M6 8h12v3a6 6 0 0 1-12 0zM12 17v4"},
    {"globe",
     "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0M3 12h18M12 3a14 14 0 0 1 0 18M12 3a14 14 0 0 0 0 18"},
    {"book", "M5 4h10a3 3 0 0 1 3 3v13H8a3 3 0 0 1-3-3zM5 17a3 3 0 0 1 3-3h10"},
    {"import", "M12 4v11M7 10l5 5 5-5M5 19h14"},
    {"folder", "M3 7h7l2 2h9v10H3z"},
    {"ext", "M14 4h6v6M20 4l-9 9M18 14v6H4V6h6"},
    {"validate", "M12 3l8 3v6c0 5-3.5 8-8 9-4.5-1-8-4-8-9V6zM8.5 12l2.5 2.5 4.5-5"},
    {"scan", "M4 8V4h4M20 8V4h-4M4 16v4h4M20 16v4h-4M4 12h16"},
    {"coll", "M5.5 8h10a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5h-10A1.5 1.5 0 0 1 4 "
             "18.5v-9A1.5 1.5 0 0 1 5.5 8zM7.5 5H20v12.5"},
    {"more", "M4 12a1 1 0 1 0 2 0a1 1 0 1 0 -2 0M11 12a1 1 0 1 0 2 0a1 1 0 1 0 -2 0M18 12a1 1 0 1 "
             "0 2 0a1 1 0 1 0 -2 0"},
    {"max", "M6 5h12a1 1 0 0 1 1 1v12a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1z"},
}};

} // namespace

// Valid indexes for icon_name_at run from 0 to one below this.
std::size_t icon_count() {
    // This is the array's declared size, not a tally of the rows written out. Raising the size
    // without adding a row would leave a last entry with an empty name and path, and it would
    // still be counted.
    return icon_table.size();
}

// Lets a caller walk the whole set in table order together with icon_count.
QString icon_name_at(std::size_t index) {
    // With 76 rows, index 75 gives "max" and 76 gives a null string. The index is unsigned, so
    // this one comparison covers every bad value.
    return index < icon_table.size()
               ? QString::fromLatin1(icon_table[index].name.data(),
                                     static_cast<qsizetype>(icon_table[index].name.size()))
               : QString();
}

// Scans the table from the top. icon_picture calls this before it looks among its kept pictures,
// so the scan is paid even when the picture is already drawn.
QString icon_svg_path(const QString& name) {
    // The bytes need a named variable: the view below points into them and would dangle if they
    // were a temporary.
    const QByteArray key = name.toUtf8();
    // The table's names are plain ASCII, so a name with any other character becomes UTF-8 bytes
    // that match no row.
    const std::string_view wanted(key.constData(), static_cast<std::size_t>(key.size()));
    for (const IconEntry& e : icon_table)
        if (e.name == wanted)
            return QString::fromLatin1(e.path.data(), static_cast<qsizetype>(e.path.size()));
    // An empty name ends here too, since no row has one. icon_picture then returns a null image
    // and the item shows nothing.
    return QString();
}

// Decides between fill and stroke for a path. "play" and "play-o" have the same path data, as do
// "dot" and "ring"; only this answer makes the first of each pair solid. At size 24 and weight
// 1.7, IconPicture reports a stroke width of 0 for "play" and 1.7 for "play-o".
bool icon_is_filled(const QString& name) {
    // The table is not consulted, so an unknown name counts as an outline. A new solid icon must
    // be added here as well as to the table. A path of open straight lines, such as that of "min",
    // encloses no area and would disappear if it were filled.
    return name == QLatin1String("play") || name == QLatin1String("grip") ||
           name == QLatin1String("dot");
}

} // namespace tarnik::ui

#pragma once
// One design message of the in-game overlay, as the overlay service writes
// it to the overlay child's standard input: one JSON object per line,
//
//   {"items": [{"text": "21:40 night", "anchor": 8, "offset_x": 10, "offset_y": 20}],
//    "text_colour": "#FFFFFF", "bg_colour": "#000000", "warn_colour": "#FF3B30",
//    "font_size": 15, "bg_opacity": 0.66, "text_opacity": 1.0,
//    "place": {"x": 100, "y": 50, "w": 400, "h": 120}, "warning": false}
//
// Every field may be left out and then takes the overlay's default; a
// missing or null "place" hides the overlay. "place" is in physical pixels;
// an anchor picks column anchor mod 3 and row anchor / 3 (0 to 8).

#include "rt/src/result.hpp"

#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace tarnik::ui {

struct OverlayItem {
    QString text;
    int anchor = 0;
    int offset_x = 0;
    int offset_y = 0;
};

struct OverlayPlace {
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;
};

struct Frame {
    std::vector<OverlayItem> items;
    QColor text_colour = QColor(0xFF, 0xFF, 0xFF);
    QColor bg_colour = QColor(0, 0, 0);
    QColor warn_colour = QColor(0xFF, 0x3B, 0x30);
    double font_size = 15;
    double bg_opacity = 0.66;
    double text_opacity = 1.0;
    std::optional<OverlayPlace> place;
    bool warning = false;
};

// Reads one design line. Numbers are kept to sane ranges (opacities 0 to 1,
// text 1 to 400 px, places and offsets within 100000 px) so that no line
// can make the window unusable; the error says what was wrong.
tarnik::Result<Frame, QString> parse_overlay_design(QByteArrayView line);

// "#RRGGBB", "#AARRGGBB" or a colour name; `fallback` when unreadable.
QColor read_overlay_colour(const QString& text, const QColor& fallback);

} // namespace tarnik::ui

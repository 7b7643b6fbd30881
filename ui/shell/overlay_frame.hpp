#pragma once
// One frame of the in-game overlay, as the overlay session writes it to the
// overlay child's standard input: one compact JSON object per line,
//
//   {"place":{"x":0,"y":0,"w":1920,"h":1080},"items":[["14:05 day",8,10,40]],
//    "text_colour":"#FFFFFF","bg_colour":"#000000","font_size":15.0,
//    "bg_opacity":0.66,"text_opacity":1.0,"warn_colour":"#FF3B30","warning":false}
//
// (app/src/overlay/frame.hpp writes it). The nine keys may come in any order
// and unknown ones are skipped; only "place" may be missing (or null: the
// overlay hides). Each item is [text, anchor, offset_x, offset_y]. The same
// record as a nine-element array in that field order reads too. "place" is
// in physical pixels; an anchor picks column anchor mod 3 and row anchor / 3.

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

// Reads one frame line. A missing key (but "place"), a repeated one, a
// value of the wrong type, an integer out of its field's range or anything
// after the object refuses the line; the error says what was wrong. Numbers
// that read are then kept to sane ranges (opacities 0 to 1, text 1 to 400 px,
// places and offsets within 100000 px), so that no line can make the window
// unusable.
tarnik::Result<Frame, QString> parse_overlay_design(QByteArrayView line);

// "#RRGGBB", "#AARRGGBB" or a colour name; `fallback` when unreadable.
QColor read_overlay_colour(const QString& text, const QColor& fallback);

} // namespace tarnik::ui
